#!/usr/bin/env bash
# The example's exit status and messages, started as a user would without a
# display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM): it falls back
# to running off screen, ends by itself, and exits non-zero with a message
# naming the file and the cause when something fails.
set -uo pipefail
example=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
# run EXPECTED_STATUS PATTERN_ON_STDERR ARGS...
run() {
  local expected=$1 pattern=$2; shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$example" "$@" >out.txt 2>err.txt
  local rc=$?
  if [ $rc -ne "$expected" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" err.txt out.txt; }; then
    echo "FAILED: $* -> status $rc (expected $expected, output matching '$pattern')"
    cat out.txt err.txt
    status=1
  fi
}
run 0 "^Usage: wavemill_canvas_example" --help
run 2 "unknown option '--frob'" --frob
run 2 "needs a file name" --pdf
run 0 "" --save sheet.wmw
[ -s sheet.wmw ] || { echo "FAILED: --save wrote nothing"; status=1; }
run 0 "" sheet.wmw
run 0 "" --pdf sheet.pdf
head -c 4 sheet.pdf | grep -q '%PDF' || { echo "FAILED: --pdf wrote no PDF"; status=1; }
# A saved worksheet opened again draws the same pixels as the one saved.
run 0 "" --save saved.wmw --snapshot saved.png
run 0 "" saved.wmw --snapshot reopened.png
cmp -s saved.png reopened.png || { echo "FAILED: the reopened worksheet draws differently from the saved one"; status=1; }
run 1 "Could not open 'missing.wmw'.*No such file" missing.wmw
printf 'not a worksheet at all' >damaged.wmw
run 1 "'damaged.wmw' is not a worksheet" damaged.wmw
run 1 "Could not print to 'no/such/folder/out.pdf': No such file or directory" --pdf no/such/folder/out.pdf
exit $status
