#!/usr/bin/env bash
# Names every test of the last ctest run in each BUILD_DIR that skipped,
# with the reason it gave: GoogleTest's GTEST_SKIP, Qt Test's QSKIP, a
# Python unittest skip. Prints "no test skipped" when none did. Exit status
# 0 either way; a skip is said, not refused.
#
#   bash tests/skipped-tests.sh BUILD_DIR...
set -euo pipefail
for build in "$@"; do
  python3 - "$build" <<'PY'
import re, sys
build = sys.argv[1]
try:
    log = open(f"{build}/Testing/Temporary/LastTest.log", encoding="utf-8", errors="replace").read()
except OSError as e:
    print(f"{build}: no ctest log to look at ({e.strerror})")
    sys.exit(0)
skipped = []
for block in re.split(r"\n-{58}\n\n", log):
    m = re.search(r"^\d+/\d+ Test: (.+)$", block, re.M)
    if not m:
        continue
    name = m.group(1)
    reasons = []
    gtest = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", block, re.S)
    if gtest or "Skip regular expression found" in block:
        reasons.append(gtest.group(1).strip().replace("\n", " ") if gtest else "no reason given")
    reasons += [r.strip() for r in re.findall(r"^SKIP\s+: (.+)$", block, re.M)]
    reasons += [f"{r} (unittest)" for r in re.findall(r"\.\.\. skipped '(.*)'$", block, re.M)]
    if not reasons and re.search(r"^OK \(skipped=\d+\)$", block, re.M):
        reasons.append("unittest skips, reasons not printed")
    skipped += [(name, r) for r in reasons]
if not skipped:
    print(f"{build}: no test skipped")
for name, reason in skipped:
    print(f"{build}: SKIPPED {name}: {reason}")
PY
done
