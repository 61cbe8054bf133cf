#include "scoring/scores.h"

#include <cctype>
#include <string_view>

namespace norvesta::scoring {

namespace {

// x * 100 / of, rounded half up; used to scale a partial score to 100.
int scale_to_100(int x, int of) { return (x * 100 * 2 + of) / (2 * of); }

Score measured(int value, std::string reason) { return Score{value, std::move(reason)}; }
Score not_measurable(std::string reason) { return Score{std::nullopt, std::move(reason)}; }

// A clock text such as "3600" or "3600.0" in whole MHz; nothing for the
// marker or any other text.
std::optional<long long> clock_mhz(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    long long whole = 0;
    bool digit = false, point = false;
    for (char c : text) {
        if (c == '.' && !point && digit) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        if (!point) {
            if (whole > 1'000'000'000)
                return std::nullopt;
            whole = whole * 10 + (c - '0');
        }
        digit = true;
    }
    if (!digit || text.back() == '.')
        return std::nullopt;
    return whole;
}

int threads_part(std::int64_t threads) {
    if (threads >= 16) return 60;
    if (threads >= 12) return 50;
    if (threads >= 8) return 40;
    if (threads >= 4) return 25;
    if (threads >= 2) return 12;
    return threads >= 1 ? 5 : 0;
}

int clock_part(long long mhz) {
    if (mhz >= 4000) return 40;
    if (mhz >= 3000) return 30;
    if (mhz >= 2000) return 20;
    return mhz > 0 ? 10 : 0;
}

std::string threads_text(std::int64_t threads) {
    return std::to_string(threads) + (threads == 1 ? " hilo" : " hilos");
}

Score score_cpu(const CpuInfo& cpu) {
    const auto threads = cpu.threads.value;
    const auto mhz = clock_mhz(cpu.max_clock);
    if (threads && mhz)
        return measured(threads_part(*threads) + clock_part(*mhz),
                        threads_text(*threads) + " a " + std::to_string(*mhz) + " MHz");
    if (threads)
        return measured(scale_to_100(threads_part(*threads), 60),
                        threads_text(*threads) + "; frecuencia no detectada");
    if (mhz)
        return measured(scale_to_100(clock_part(*mhz), 40), "Hilos no detectados; " + std::to_string(*mhz) + " MHz");
    return not_measurable("Hilos y frecuencia no detectados");
}

Score score_ram(const RamInfo& ram) {
    if (!ram.total_gb.obtained())
        return not_measurable("Memoria total no obtenida");
    const auto t = ram.total_gb.tenths();
    const int v = t >= 320 ? 100 : t >= 160 ? 85 : t >= 120 ? 70 : t >= 80 ? 55 : t >= 40 ? 30 : 10;
    return measured(v, ram.total_gb.text() + " GB de memoria");
}

Score score_disco(const std::vector<Disk>& disks, const GibFigure& c_free) {
    struct Kind {
        const char* type;
        int value;
    };
    static constexpr Kind KINDS[] = {{"NVMe", 100}, {"SSD", 85}, {"Disco", 60}, {"HDD", 40}};
    const Kind* best = nullptr;
    for (const auto& kind : KINDS) {
        for (const auto& d : disks)
            if (d.type == kind.type) {
                best = &kind;
                break;
            }
        if (best)
            break;
    }
    if (!best)
        return not_measurable("Ningún disco detectado");
    std::string reason = std::string("Mejor disco: ") + best->type + "; ";
    int v = best->value;
    if (c_free.obtained()) {
        // Tiered: under 10 GB free costs 40, 10 to under 30 GB costs 15.
        if (c_free.tenths() < 100)
            v -= 40;
        else if (c_free.tenths() < 300)
            v -= 15;
        reason += c_free.text() + " GB libres en C:";
    } else {
        reason += "espacio libre en C: no obtenido";
    }
    return measured(v < 0 ? 0 : v, std::move(reason));
}

Score score_gpu(const std::vector<Gpu>& gpus) {
    if (gpus.empty() || gpus.front().name == NOT_DETECTED_F)
        return not_measurable("Adaptador gráfico no detectado");
    const auto& vram = gpus.front().vram_gb;
    if (!vram.obtained())
        return measured(40, "VRAM no obtenida");
    const auto t = vram.tenths();
    if (t == 0)
        return measured(25, "Memoria gráfica compartida (0.0 GB de VRAM)");
    const int v = t >= 80 ? 100 : t >= 60 ? 85 : t >= 40 ? 70 : t >= 20 ? 50 : 35;
    return measured(v, vram.text() + " GB de VRAM");
}

Score score_seguridad(const std::vector<std::string>& antivirus) {
    std::string names;
    for (const auto& a : antivirus) {
        if (a == NOT_DETECTED)
            continue;
        if (!names.empty())
            names += ", ";
        names += a;
    }
    if (names.empty())
        return measured(20, "Sin antivirus detectado");
    return measured(100, "Antivirus: " + names);
}

Score score_estabilidad(const std::vector<Disk>& disks) {
    bool warning = false, all_ok = !disks.empty();
    for (const auto& d : disks) {
        if (d.status == "Unhealthy")
            return measured(10, "Disco en mal estado: " + d.model);
        if (d.status == "Warning")
            warning = true;
        else if (d.status != "Healthy" && d.status != "OK")
            all_ok = false;
    }
    if (warning)
        return measured(50, "Disco con advertencias de salud");
    if (all_ok)
        return measured(100, disks.size() == 1 ? "Disco en buen estado" : "Todos los discos en buen estado");
    return not_measurable("Estado de los discos no determinado");
}

Score score_actualizaciones(const std::string& os) {
    const auto has = [&](const char* s) { return os.find(s) != std::string::npos; };
    if (has("Windows 11"))
        return measured(100, "Windows 11 con soporte vigente");
    if (has("Windows 10"))
        return measured(40, "Windows 10: su soporte terminó");
    if (has("Windows 8") || has("Windows 7") || has("Vista") || has("XP"))
        return measured(10, "Versión de Windows sin soporte");
    return not_measurable("Sistema operativo no reconocido");
}

}  // namespace

const char* category_name(Category category) {
    switch (category) {
    case Category::Cpu: return "CPU";
    case Category::Ram: return "RAM";
    case Category::Disco: return "DISCO";
    case Category::Gpu: return "GPU";
    case Category::Seguridad: return "SEGURIDAD";
    case Category::Estabilidad: return "ESTABILIDAD";
    case Category::Temperatura: return "TEMPERATURA";
    case Category::Actualizaciones: return "ACTUALIZACIONES";
    }
    return "";
}

Score Scores::card(Card c) const {
    switch (c) {
    case Card::Procesador: return of(Category::Cpu);
    case Card::MemoriaRam: return of(Category::Ram);
    case Card::Almacenamiento: return of(Category::Disco);
    case Card::Gpu: return of(Category::Gpu);
    case Card::PlacaMadre: break;
    }
    return not_measurable("La placa madre no se puntúa");
}

Scores score_record(const ScanRecord& r) {
    Scores s;
    auto at = [&](Category c) -> Score& { return s.categories[static_cast<std::size_t>(c)]; };
    at(Category::Cpu) = score_cpu(r.cpu);
    at(Category::Ram) = score_ram(r.ram);
    at(Category::Disco) = score_disco(r.disks, r.c_free);
    at(Category::Gpu) = score_gpu(r.gpu);
    at(Category::Seguridad) = score_seguridad(r.antivirus);
    at(Category::Estabilidad) = score_estabilidad(r.disks);
    at(Category::Temperatura) = not_measurable("El escaneo no mide temperaturas");
    at(Category::Actualizaciones) = score_actualizaciones(r.os.name);

    int sum = 0, n = 0;
    for (const auto& c : s.categories)
        if (c.value) {
            sum += *c.value;
            ++n;
        }
    if (n == 0)
        s.overall = not_measurable("Ninguna categoría medible");
    else
        s.overall = measured((2 * sum + n) / (2 * n), "Promedio de " + std::to_string(n) +
                                                          (n == 1 ? " categoría medible" : " categorías medibles"));
    return s;
}

Tone tone_of(const Score& score) {
    if (!score.value)
        return Tone::Unknown;
    if (*score.value >= 80)
        return Tone::Good;
    return *score.value >= 50 ? Tone::Fair : Tone::Poor;
}

}  // namespace norvesta::scoring
