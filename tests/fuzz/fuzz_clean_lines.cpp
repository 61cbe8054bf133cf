// Plain-line answers (wmic's caption, the antivirus names) through clean_lines
// and their decoders; the first bytes choose a skip word.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scan/helpers.h"
#include "scan/probes.h"

using namespace norvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string skip = input.ConsumeRandomLengthString(16);
    const std::string output = input.ConsumeRemainingBytesAsString();

    const auto lines = clean_lines(output, {skip});
    for (const auto& line : lines) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(trim(line) == line);
        FUZZ_CHECK(split_lines(line).size() == 1);
        FUZZ_CHECK(skip.empty() || ascii_lower(line).find(ascii_lower(skip)) == std::string::npos);
    }
    // No skip word drops nothing more than blank lines.
    const auto all = clean_lines(output);
    FUZZ_CHECK(all.size() >= lines.size());

    const auto caption = decode_os_caption(output);
    if (caption)
        FUZZ_CHECK(!caption->empty() && ascii_lower(*caption).find("caption") == std::string::npos);
    const auto names = decode_antivirus(output);
    FUZZ_CHECK(!names.empty());
    FUZZ_CHECK(names == all || (all.empty() && names == std::vector<std::string>{NOT_DETECTED}));
    return 0;
}
