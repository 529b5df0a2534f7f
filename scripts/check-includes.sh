#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. The layers,
# lowest first, are the build targets: a folder sees only those before it.
# Screens named in hub-header-users.txt may still include the hub's header.
# The files are found on disk, so a copy of the project without git checks too.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
find platform GameLib Classes host -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z |
  xargs -0 -r grep -HE '^\s*#\s*include\s+"(platform|GameLib|Classes|host)/' |
  awk -v allowed="$(grep -v '^#' scripts/hub-header-users.txt || true)" '
    BEGIN {
      n = split("platform GameLib/services/foundation GameLib/talk/base GameLib/services/device " \
        "GameLib/xmpp GameLib/tasks GameLib/services Classes/game Classes/ui Classes/lobby " \
        "Classes/table Classes/app host", layer, " ")
      split(allowed, a, "\n"); for (i in a) hubUser[a[i]] = 1
    }
    # The layer of a path: the longest listed folder it starts with.
    function rank(p,   i, best, len) {
      best = -1; len = 0
      for (i = 1; i <= n; i++)
        if (index(p, layer[i] "/") == 1 && length(layer[i]) > len) { best = i; len = length(layer[i]) }
      return best
    }
    {
      file = substr($0, 1, index($0, ":") - 1)
      inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      if (rank(inc) <= rank(file)) next
      if (inc == "Classes/app/AppController.h" && (file in hubUser)) next
      print "upward include: " file " -> " inc > "/dev/stderr"; bad = 1
    }
    END { exit bad }'
