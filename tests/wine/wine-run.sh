#!/usr/bin/env bash
# Runs one Windows program under Wine in the build's own prefix: the
# emulator of the MinGW cross build (ctest, gtest_discover_tests).
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
norvesta_fixed_layout "$0" "$@"
norvesta_wine_init
exec wine "$@"
