#!/usr/bin/env bash
# install-deps waits for the package lock instead of failing at once: every
# apt-get call carries the lock timeout, and the script says it will wait.
# Fake dpkg-query, id and apt-get stand in for the system's.
set -uo pipefail
root=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/dpkg-query" <<'FAKE'
#!/bin/sh
[ "$3" = ccache ] && exit 1
printf 'install ok installed'
FAKE
printf '#!/bin/sh\necho 0\n' >"$fake/id"
printf '#!/bin/sh\necho "$*" >>"%s/apt-calls"\n' "$fake" >"$fake/apt-get"
chmod +x "$fake"/*
out=$(PATH="$fake:$PATH" WAVEMILL_APT_LOCK_TIMEOUT=123 "$root/scripts/install-deps" 2>&1) || { echo "failed: $out"; exit 1; }
status=0
grep -q "waiting up to 123 s" <<<"$out" || { echo "no word of waiting: $out"; status=1; }
calls=$(cat "$fake/apt-calls")
[ "$(grep -c -- '-o DPkg::Lock::Timeout=123' <<<"$calls")" -eq 2 ] || { echo "calls without the lock timeout: $calls"; status=1; }
grep -q 'install .*ccache' <<<"$calls" || { echo "missing package not installed: $calls"; status=1; }
exit $status
