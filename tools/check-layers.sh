#!/usr/bin/env bash
# Rejects includes that break the layering of the library:
#   platform/core -> platform/gdi -> platform/res -> platform/ui -> foundation ->
#   io -> graphics -> framework -> layouts -> controls -> records -> graphs ->
#   plots -> dialogs
# A file may include its own folder and the folders before it. records/ uses no
# window code: only platform/core, foundation and io. Qt headers, however they
# are spelled (<QString>, <qstring.h>, <QtCore/QString>, <qt6/QtCore/...>), are
# allowed in platform/ only. Every include is resolved the way the compiler
# would find it: next to the including file first (so "../dialogs/KxDialog.h"
# and a folder-less "KxLabel.h" count as includes of the folder they reach),
# then from the source root. An include without its folder that names another
# folder's header is refused as well.
#
# Usage: check-layers.sh [source-root]   (default: the tree this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
order=(platform/core platform/gdi platform/res platform/ui foundation io graphics framework
       layouts controls records graphs plots dialogs)
records_may_use=" platform/core foundation io records "
status=0

refuse() { echo "$1: $2"; status=1; }

declare -A rank=()
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

# Sets the variable named $1 to the layer of path $2 ("" when it is in none).
unit_of_into() {
  local -n result=$1
  local unit
  result=""
  for unit in "${order[@]}"; do
    if [[ $2 == "$unit"/* ]]; then result=$unit; return 0; fi
  done
  return 0
}

# Sets the variable named $1 to path $2 with "." and ".." folded out; "" for a
# path that climbs out of the root.
normalise_into() {
  local -n folded=$1
  local IFS=/ part out=()
  folded=""
  for part in $2; do
    case $part in
      ''|.) ;;
      ..) [ ${#out[@]} -eq 0 ] && return; unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  folded="${out[*]}"
}

is_qt_header() {
  local inc=$1 base=${1##*/}
  [[ $inc =~ ^(qt6?|Qt[A-Z][A-Za-z]*)/ ]] && return 0
  [[ $base =~ ^Q[A-Z][A-Za-z0-9]*$ ]] && return 0
  [[ $base =~ ^Qt[A-Z][A-Za-z]*$ ]] && return 0
  [[ $base =~ ^q[a-z0-9_]+\.h$ ]] && return 0
  return 1
}

# Header names of every layer folder, for folder-less includes.
declare -A owner_of_name=()
for unit in "${order[@]}"; do
  [ -d "$unit" ] || continue
  for header in "$unit"/*.h; do
    [ -e "$header" ] || continue
    name=${header##*/}
    owner_of_name[$name]="${owner_of_name[$name]:-} $unit"
  done
done

for unit in "${order[@]}"; do
  [ -d "$unit" ] || continue
  mine=${rank[$unit]}
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    where="$file:${rest%%:*}"
    [[ ${rest#*:} =~ include[[:space:]]*[\<\"]([^\">]+) ]] || continue
    inc=${BASH_REMATCH[1]}
    dir=${file%/*}
    target=""
    if [[ $rest =~ \#[[:space:]]*include[[:space:]]*\" ]]; then
      normalise_into near "$dir/$inc"
      if [ -n "$near" ] && [ -f "$near" ]; then target=$near; fi
    fi
    if [ -z "$target" ]; then
      normalise_into from_root "$inc"
      unit_of_into root_unit "$from_root"
      if [ -n "$from_root" ] && [ -f "$from_root" ] && [ -n "$root_unit" ]; then
        target=$from_root
      fi
    fi
    if [ -z "$target" ] && [[ $inc != */* ]] && [ -n "${owner_of_name[$inc]:-}" ]; then
      refuse "$where" "include of another folder's header without its folder: $inc (in${owner_of_name[$inc]})"
      for other in ${owner_of_name[$inc]}; do
        if [ "${rank[$other]}" -gt "$mine" ]; then refuse "$where" "layer violation: $unit includes $other ($inc)"; fi
      done
      continue
    fi
    if [ -z "$target" ]; then
      if is_qt_header "$inc" && [[ $unit != platform/* ]]; then
        refuse "$where" "Qt header outside platform/: $inc"
      fi
      continue
    fi
    unit_of_into theirs_unit "$target"
    [ -n "$theirs_unit" ] || continue
    theirs=${rank[$theirs_unit]}
    if [ "$theirs" -gt "$mine" ]; then
      refuse "$where" "layer violation: $unit includes $theirs_unit ($inc)"
    elif [ "$unit" = records ] && [[ $records_may_use != *" $theirs_unit "* ]]; then
      refuse "$where" "records/ must not use window code: $inc"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$unit" \
             --include='*.h' --include='*.cpp' 2>/dev/null || true)
done
# Graphshow links only the platform library: nothing under demo/ but the graph
# controls module (demo/graphcontrols, which links the library) includes a
# library folder; nothing under demo/ includes Qt.
if [ -d demo ]; then
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    where="$file:${rest%%:*}"
    [[ ${rest#*:} =~ include[[:space:]]*[\<\"]([^\">]+) ]] || continue
    inc=${BASH_REMATCH[1]}
    if is_qt_header "$inc"; then refuse "$where" "Qt header in demo/: $inc"; continue; fi
    [[ $file == demo/graphcontrols/* ]] && continue
    normalise_into near "${file%/*}/$inc"
    if [ -n "$near" ] && [ -f "$near" ]; then target=$near; else normalise_into target "$inc"; fi
    unit_of_into demo_unit "$target"
    if [ -z "$demo_unit" ] && [[ $inc != */* ]] && [ -n "${owner_of_name[$inc]:-}" ] && ! [ -f "${file%/*}/$inc" ]; then
      refuse "$where" "include of a library header without its folder in Graphshow: $inc"
    elif [ -n "$demo_unit" ] && [[ $demo_unit != platform/* ]]; then
      refuse "$where" "Graphshow includes the library folder $demo_unit ($inc)"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' demo \
             --include='*.h' --include='*.cpp' 2>/dev/null || true)
fi
exit $status
