#!/usr/bin/env bash
# The include check over scratch trees in a temporary folder: an include up
# the layers fails it in every spelling and is named with its file and line;
# includes down the layers or within one pass in every spelling.
#
#   tests/scripts/check-includes-test.sh PATH-TO-check-includes.sh
set -euo pipefail
check="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# tree FILE LINE [FILE LINE]...: a fresh tree holding each file with its line.
tree() {
  rm -rf "$scratch/tree"
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$scratch/tree/$1")"
    printf '%s\n' "// scratch" "$2" >>"$scratch/tree/$1"
    shift 2
  done
}

# passes NAME FILE LINE...: the check accepts the tree.
passes() {
  local name="$1"
  shift
  tree "$@"
  if ! "$check" -q "$scratch/tree" 2>"$scratch/err"; then
    echo "FAIL $name: refused a good tree:"
    cat "$scratch/err"
    failures=$((failures + 1))
  fi
}

# fails NAME EXPECTED FILE LINE...: the check refuses the tree and its report
# names EXPECTED ("FILE:LINE: upward include of HEADER").
fails() {
  local name="$1" expected="$2"
  shift 2
  tree "$@"
  if "$check" -q "$scratch/tree" 2>"$scratch/err"; then
    echo "FAIL $name: passed an upward include"
    failures=$((failures + 1))
  elif ! grep -qF "$expected" "$scratch/err"; then
    echo "FAIL $name: expected '$expected' in:"
    cat "$scratch/err"
    failures=$((failures + 1))
  fi
}

app_hub='Classes/app/AppController.h'
lobby=Classes/lobby/Popup.cpp

# Each spelling of an include up the layers.
fails "from the root" "$lobby:2: upward include of $app_hub" $lobby '#include "Classes/app/AppController.h"'
fails "relative" "$lobby:2: upward include of $app_hub" $lobby '#include "../app/AppController.h"'
fails "relative with detours" "$lobby:2: upward include of $app_hub" $lobby '#include "./../table/.././app/AppController.h"'
fails "in angle brackets" "$lobby:2: upward include of $app_hub" $lobby '#include <Classes/app/AppController.h>'
fails "spaced, no gap" "$lobby:2: upward include of $app_hub" $lobby '  #  include<Classes/app/AppController.h>'
fails "from a header" "Classes/lobby/Popup.h:2: upward include of $app_hub" Classes/lobby/Popup.h '#include "../app/AppController.h"'
fails "among good ones" "$lobby:2: upward include of Classes/table/GameScene.h" \
  $lobby '#include "../table/GameScene.h"' Classes/lobby/Shop.cpp '#include "../ui/Dialog.h"'
# Folders nested in another target's folder are layers of their own.
fails "foundation to a service" "GameLib/services/foundation/Log.cpp:2: upward include of GameLib/services/web/Fetch.h" \
  GameLib/services/foundation/Log.cpp '#include "../web/Fetch.h"'
fails "platform to the messages" "platform/engine/Node.cpp:2: upward include of GameLib/xmpp/Jid.h" \
  platform/engine/Node.cpp '#include "../../GameLib/xmpp/Jid.h"'
# The host stands above every layer.
fails "the hub to the host" "Classes/app/Start.cpp:2: upward include of host/HostJava.h" \
  Classes/app/Start.cpp '#include "host/HostJava.h"'
fails "the hub to the host, relative" "Classes/app/Start.cpp:2: upward include of host/HostJava.h" \
  Classes/app/Start.cpp '#include "../../host/HostJava.h"'

# Down the layers and within one, in every spelling.
passes "down from the root" $lobby '#include "Classes/game/Card.h"'
passes "down, relative" $lobby '#include "../ui/Dialog.h"'
passes "down, in angle brackets" $lobby '#include <Classes/ui/Dialog.h>'
passes "its own folder" $lobby '#include "Popup.h"'
passes "a system header" $lobby '#include <string>'
passes "a service to foundation" GameLib/services/web/Fetch.cpp '#include "../foundation/Log.h"'
passes "a service to the tasks" GameLib/services/web/Fetch.cpp '#include "../../tasks/Task.h"'
passes "within the messages" GameLib/xmpp/session/Client.cpp '#include "../Jid.h"'
passes "the host to the hub" host/main.cpp '#include "Classes/app/AppController.h"'
passes "the host to the hub, relative" host/main.cpp '#include "../Classes/app/AppController.h"'
passes "outside the layers" $lobby '#include "../../../outside/Thing.h"'
# Once out of the root a ".." climbs further out: a folder of the same name
# up there is no layer of this tree.
passes "out of the root and in again by a layer's name" $lobby '#include "../../../../Classes/app/AppController.h"'

[ "$failures" -eq 0 ]
