#!/usr/bin/env bash
# The layer check on a small tree: sound includes pass, and each planted wrong
# include is refused with the file and line it is on.
set -euo pipefail
checker=${1:?usage: check-layers.sh SOURCE-DIR [BUILD-DIR]}/tools/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p platform/core platform/ui foundation io controls dialogs records
touch platform/core/CObject.h platform/ui/CWnd.h foundation/KxObject.h io/KxFile.h \
      controls/KxLabel.h dialogs/KxDialog.h
cat > platform/ui/CWnd.cpp <<'CPP'
#include "platform/ui/CWnd.h"
#include "platform/core/CObject.h"
#include <QWidget>
#include <QtCore/QString>
CPP
cat > controls/KxLabel.cpp <<'CPP'
#include "KxLabel.h"
#include "../foundation/KxObject.h"
#include "platform/ui/CWnd.h"
#include <vector>
#include <queue>
CPP
cat > records/KxRecord.cpp <<'CPP'
#include "io/KxFile.h"
#include "platform/core/CObject.h"
CPP

fail=0
expect() { # expect <pass|refuse> <description> [pattern]
  local want=$1 what=$2 pattern=${3:-} out rc=0
  out=$("$checker" "$tree" 2>&1) || rc=$?
  if [ "$want" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL: $what: refused a sound tree:"; echo "$out"; fail=1
  elif [ "$want" = refuse ] && { [ $rc -eq 0 ] || ! grep -qE "$pattern" <<<"$out"; }; then
    echo "FAIL: $what: not refused as expected (rc=$rc):"; echo "$out"; fail=1
  else
    echo "ok: $what"
  fi
}
plant() { # plant <file> <line>: a file holding one include
  printf '%s\n' "$2" >"$1"
}

expect pass "sound includes (own folder without folder name, lower folder, Qt in platform)"

plant foundation/Upward.cpp '#include "controls/KxLabel.h"'
expect refuse "upward include" '^foundation/Upward.cpp:1: layer violation: foundation includes controls'
rm foundation/Upward.cpp

plant io/Relative.cpp '#include "../dialogs/KxDialog.h"'
expect refuse "relative upward include" '^io/Relative.cpp:1: layer violation: io includes dialogs'
rm io/Relative.cpp

for spelling in '<qstring.h>' '<QtCore/QString>' '<QString>' '"QtWidgets/qwidget.h"' '<qt6/QtCore/qstring.h>'; do
  plant foundation/Qt.cpp "#include $spelling"
  expect refuse "Qt header $spelling outside platform/" '^foundation/Qt.cpp:1: Qt header outside platform/'
done
rm foundation/Qt.cpp

plant foundation/Bare.cpp '#include "KxLabel.h"'
expect refuse "another folder's header without its folder" '^foundation/Bare.cpp:1: .*without its folder'
rm foundation/Bare.cpp

plant records/Window.cpp '#include "platform/ui/CWnd.h"'
expect refuse "window code in records/" '^records/Window.cpp:1: records/ must not use window code'
rm records/Window.cpp

mkdir -p demo/graphshow demo/graphcontrols
plant demo/graphshow/Dialog.h '#include "platform/ui/CWnd.h"'
plant demo/graphshow/Dialog.cpp '#include "Dialog.h"'
plant demo/graphcontrols/Controls.cpp '#include "controls/KxLabel.h"'
expect pass "Graphshow on the platform, the controls module on the library"
for line in '#include "controls/KxLabel.h"' '#include "../../dialogs/KxDialog.h"' '#include "KxLabel.h"'; do
  plant demo/graphshow/Library.cpp "$line"
  expect refuse "Graphshow: $line" '^demo/graphshow/Library.cpp:1: .*(library folder|without its folder)'
done
plant demo/graphshow/Library.cpp '#include <QWidget>'
expect refuse "Qt in Graphshow" '^demo/graphshow/Library.cpp:1: Qt header in demo/'
rm demo/graphshow/Library.cpp

expect pass "tree sound again"
exit $fail
