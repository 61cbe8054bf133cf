#!/usr/bin/env bash
# Spanish text on a Windows console: norvesta-scan.exe and the program_io
# test helper run under Wine on a terminal of their own (script(1) gives
# them one, and so Wine a console), and what the terminal shows must be the
# text itself. Bytes of UTF-8 written to a console in its OEM code page
# (437 here, 850 on a Spanish PC) show as "l├¡nea" or "lÃ­nea" instead.
# Into a pipe the same programs give the UTF-8 bytes.
#   console_output_test.sh HELPER.exe NORVESTA-SCAN.exe
set -euo pipefail
helper=$1
scan=$2
run="$(cd "$(dirname "$0")/../wine" && pwd)/wine-run.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
failed=0

# What a terminal shows for a command: without the terminal's control
# sequences and carriage returns.
on_terminal() {
  script -qec "$1" /dev/null </dev/null | sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'
}

expect_line() {  # what, text shown, line expected
  if ! grep -qxF -- "$3" <<<"$2"; then
    echo "FAIL: $1: the terminal does not show «$3»; it shows:" >&2
    printf '%s\n' "$2" | head -n 20 >&2
    failed=1
  fi
}

text='línea estándar — Łódź ✓'
# Standard output and standard error, both on the console.
shown=$(on_terminal "'$run' '$helper' print '$text'")
expect_line "helper, standard output and error" "$shown" "$text"
[ "$(grep -cxF -- "$text" <<<"$shown")" = 2 ] || { echo "FAIL: the text is not shown twice" >&2; failed=1; }

usage_line='en una sola línea por la salida estándar.'
expect_line "norvesta-scan.exe --help" "$(on_terminal "'$run' '$scan' --help")" "$usage_line"
# The usage after a mistaken option goes to standard error.
expect_line "norvesta-scan.exe --no-such-option" "$(on_terminal "'$run' '$scan' --no-such-option")" "$usage_line"

# Into a pipe: the UTF-8 bytes, as on every other system.
piped=$("$run" "$scan" --help | sed 's/\r$//')
expect_line "norvesta-scan.exe --help into a pipe" "$piped" "$usage_line"

[ "$failed" = 0 ] && echo "console output: ok"
exit "$failed"
