#!/usr/bin/env bash
# Under a locale found through LOCPATH the print plugin's libraries leak one
# path copy inside glibc's newlocale; the suite's suppressions file silences
# exactly that, so the print dialog tests pass there. Skips (77) without
# localedef or without the test program.
set -uo pipefail
root=$1 build=$2
program="$build/tests/test_platform_ui"
[ -x "$program" ] || exit 77
locales=$(mktemp -d)
trap 'rm -rf "$locales"' EXIT
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1
[ -d "$locales/de_DE.UTF-8" ] || exit 77
LOCPATH=$locales LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt" \
  "$program" --gtest_filter='CColorAndPrintDialogs.*' --gtest_brief=1
