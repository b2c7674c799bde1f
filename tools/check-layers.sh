#!/usr/bin/env bash
# Rejects includes that break the folder layering of the library:
# platform -> foundation -> io -> graphics -> framework -> layouts -> controls ->
# records -> graphs -> plots -> dialogs. Qt headers are allowed in platform/ only.
# records/ uses no window code (platform/ui, framework and above).
set -euo pipefail
cd "$(dirname "$0")/.."
order=(platform foundation io graphics framework layouts controls records graphs plots dialogs)
status=0
rank() { local i; for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
for folder in "${order[@]}"; do
  [ -d "$folder" ] || continue
  mine=$(rank "$folder")
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/.*#\s*include\s*[<"]([^">]+)[">].*/\1/' <<<"${line#*:}")
    case "$inc" in
      Q*|*/Q*)
        if [ "$folder" != platform ]; then echo "Qt header outside platform/: $line"; status=1; fi
        continue;;
    esac
    top=${inc%%/*}
    [ "$top" = "$inc" ] && continue
    theirs=$(rank "$top")
    [ "$theirs" -lt 0 ] && continue
    if [ "$theirs" -gt "$mine" ]; then echo "layer violation: $line"; status=1; fi
    if [ "$folder" = records ] && { [ "$inc" != "${inc#platform/ui/}" ] || [ "$top" = framework ]; }; then
      echo "records/ must not use window code: $line"; status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*[<"]' "$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
