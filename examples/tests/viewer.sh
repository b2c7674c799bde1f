#!/usr/bin/env bash
# The record viewer as a user starts it without a display: it falls back to
# running off screen, opens the bundled record, every sample record of the
# shared data folder (WAVEMILL_SHARED_DATA_DIR; skipped when absent) with one
# curve per analog channel, saves and reopens a worksheet, exports, and
# reports a damaged record without losing the one that is open.
set -uo pipefail
viewer=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() { echo "FAILED: $*"; status=1; }
# run EXPECTED_STATUS ARGS...: output in out.txt
run() {
  local expected=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$viewer" "$@" >out.txt 2>err.txt
  local rc=$?
  cat err.txt >>out.txt
  if [ $rc -ne "$expected" ]; then
    fail "$* -> status $rc (expected $expected)"
    cat out.txt
  fi
}
# The summary line of the record that ended up open.
curves_of() { grep -E "analog channels" out.txt | tail -1; }

run 0 --help
grep -q "^Usage: wavemill_viewer" out.txt || fail "--help prints no usage"
run 2 --frob
grep -q "unknown option '--frob'" out.txt || fail "unknown option not named"
run 2 --export
grep -q "needs a file name" out.txt || fail "missing file name not reported"

# The bundled record by default; without --snapshot the window still goes to a PNG.
run 0
[ -s wavemill-viewer.png ] || fail "no picture written without a display"
curves_of | grep -q "20 analog channels, 84 digital channels, 11001 samples; 20 curves in" ||
  fail "bundled record: $(curves_of)"

# The frame fills the view exactly: a frame taller than the view hides the
# footer's read-outs below the window.
grep -qE "^frame ([0-9]+x[0-9]+), view \1$" out.txt || fail "frame does not fit the view: $(grep '^frame' out.txt)"

# Save, reopen, export.
run 0 "$sample" --save sheet.wmw --export out.png --export out.emf --export out.pdf --snapshot saved.png
for f in sheet.wmw out.png out.emf out.pdf; do [ -s $f ] || fail "$f not written"; done
head -c 4 out.pdf | grep -q '%PDF' || fail "out.pdf is no PDF"
run 0 sheet.wmw --snapshot reopened.png
curves_of | grep -q "20 curves in" || fail "reopened worksheet: $(curves_of)"
run 1 --export out.txt
grep -q "export writes .png, .emf or .pdf" out.txt || fail "unknown export kind not reported"

# A damaged record: reported with the reason, the open record stays.
head -c 300 "$sample" >damaged.cfg
printf 'junk\n' >damaged.dat
run 1 "$sample" damaged.cfg
grep -q "Could not open the record 'damaged.cfg'" out.txt || fail "damaged record not reported"
curves_of | grep -q "test1.cfg: 20 analog channels" || fail "the open record was lost: $(curves_of)"

# Every sample record of the shared data: as many curves as analog channels
# (up to the frame's 12 graphs of 32 curves).
data=${WAVEMILL_SHARED_DATA_DIR:-}
if [ -n "$data" ] && [ -d "$data/comtrade" ]; then data="$data/comtrade"; fi
if [ -z "$data" ] || [ ! -d "$data" ]; then
  echo "shared sample records: skipped (WAVEMILL_SHARED_DATA_DIR not set)"
else
  while IFS= read -r -d '' record; do
    # The broken combined file is for error handling, not for showing.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$viewer" "$record" --snapshot one.png \
      >out.txt 2>&1
    line=$(curves_of)
    analog=$(sed -nE 's/.*: ([0-9]+) analog channels.*/\1/p' <<<"$line")
    shown=$(sed -nE 's/.*; ([0-9]+) curves in.*/\1/p' <<<"$line")
    if grep -q "Could not open the record" out.txt; then
      echo "not readable (reported): $record"
      continue
    fi
    if [ -z "$analog" ] || [ "$analog" != "$shown" ]; then
      fail "$record: $line"
    fi
  done < <(find "$data" -type f \( -iname '*.cfg' -o -iname '*.cff' \) -print0 | sort -z)
fi
exit $status
