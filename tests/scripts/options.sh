#!/usr/bin/env bash
# Every script prints its usage on --help (status 0) and refuses an unknown
# option with that usage (status 2) before doing any work.
set -uo pipefail
root=$1
status=0
for script in install-deps run test bench; do
  out=$("$root/scripts/$script" --help 2>&1); rc=$?
  if [ $rc -ne 0 ] || ! grep -q "^Usage: scripts/$script" <<<"$out"; then
    echo "$script --help: status $rc, output: $out"; status=1
  fi
  out=$("$root/scripts/$script" --no-such-option 2>&1); rc=$?
  if [ $rc -ne 2 ] || ! grep -q "unknown option '--no-such-option'" <<<"$out" || ! grep -q "^Usage:" <<<"$out"; then
    echo "$script --no-such-option: status $rc, output: $out"; status=1
  fi
done
out=$("$root/scripts/run" --pdf 2>&1); rc=$?
[ $rc -eq 2 ] && grep -q "needs a file name" <<<"$out" || { echo "run --pdf without a file: status $rc"; status=1; }
exit $status
