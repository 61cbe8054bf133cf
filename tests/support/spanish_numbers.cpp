#include "support/spanish_numbers.h"

#include <clocale>
#include <cstdio>

namespace norvesta::test {

SpanishNumbers::SpanishNumbers() {
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr))
        before_ = now;
    // Linux's names, then the Windows C runtime's.
    for (const char* candidate : {"es_ES.UTF-8", "es_ES.utf8", "es-ES", "Spanish_Spain.1252"}) {
        if (std::setlocale(LC_NUMERIC, candidate)) {
            name_ = candidate;
            break;
        }
    }
}

SpanishNumbers::~SpanishNumbers() {
    if (!before_.empty())
        std::setlocale(LC_NUMERIC, before_.c_str());
}

std::string SpanishNumbers::printf_two() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.0);
    return buf;
}

}  // namespace norvesta::test
