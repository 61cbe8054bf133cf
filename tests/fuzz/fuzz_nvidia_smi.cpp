// nvidia-smi's CSV answer ("name, MiB" lines) through its decoder and the
// MiB to GiB conversion.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scan/helpers.h"
#include "scan/probes.h"

using namespace norvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output(reinterpret_cast<const char*>(data), size);
    const auto gpu = decode_nvidia_smi(output);
    if (gpu) {
        FUZZ_CHECK(!gpu->name.empty());
        FUZZ_CHECK(gpu->name.find(',') == std::string::npos);
        FUZZ_CHECK(trim(gpu->name) == gpu->name);
        // Negative and absurd sizes are not obtained.
        FUZZ_CHECK(!gpu->vram_gb.obtained() ||
                   (gpu->vram_gb.tenths() >= 0 &&
                    static_cast<std::uint64_t>(gpu->vram_gb.tenths()) <= GibFigure::MAX_MIB / 1024 * 10 + 10));
    }
    const GibFigure whole_text = gib_from_mib_text(output);
    FUZZ_CHECK(!whole_text.obtained() || whole_text.tenths() >= 0);
    return 0;
}
