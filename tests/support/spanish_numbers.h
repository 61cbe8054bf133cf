// The C library's numbers as on a Spanish desktop, where Qt's
// setlocale(LC_ALL, "") leaves a comma for the decimal point: printf's
// "%.1f" writes "2,0" there.
#pragma once

#include <string>

namespace norvesta::test {

// Sets a Spanish LC_NUMERIC for its lifetime and puts the one before back.
class SpanishNumbers {
public:
    SpanishNumbers();
    ~SpanishNumbers();
    SpanishNumbers(const SpanishNumbers&) = delete;
    SpanishNumbers& operator=(const SpanishNumbers&) = delete;

    // The locale set; empty when this system knows none of the names tried
    // (scripts/install-deps.sh makes es_ES.UTF-8 on Linux).
    const std::string& name() const { return name_; }
    // What printf's "%.1f" writes for 2.0 now: "2,0" when the locale holds.
    static std::string printf_two();

private:
    std::string before_;
    std::string name_;
};

}  // namespace norvesta::test
