#!/usr/bin/env bash
# Graphshow links the platform library and not the Wavemill library; the
# graph controls module, which it loads by class identifier, links Wavemill.
set -euo pipefail
build=${2:?usage: graphshow-links.sh SOURCE-DIR BUILD-DIR}
program=$build/demo/graphshow
module=$build/demo/graphcontrols/libwavemill-graphcontrols.so
[ -x "$program" ] || { echo "skip: $program is not built"; exit 77; }
needed=$(ldd "$program")
fail=0
if grep -qE '(^|[[:space:]/])libwavemill\.so' <<<"$needed"; then
  echo "FAIL: graphshow links libwavemill.so:"; echo "$needed"; fail=1
fi
if ! grep -q 'libwavemill-platform\.so' <<<"$needed"; then
  echo "FAIL: graphshow does not link libwavemill-platform.so:"; echo "$needed"; fail=1
fi
# ldd's output is taken whole first: with pipefail, grep -q leaving early would
# make ldd die of a broken pipe and fail the pipeline.
if [ -e "$module" ] && ! grep -qE '(^|[[:space:]/])libwavemill\.so' <<<"$(ldd "$module")"; then
  echo "FAIL: the graph controls module does not link libwavemill.so"; fail=1
fi
[ $fail -eq 0 ] && echo "ok: graphshow needs the platform library only"
exit $fail
