#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, however the
# include is spelt: "Classes/app/X.h" from the source root, "../app/X.h" from
# the including file's folder, or <Classes/app/X.h>. The layers, lowest first,
# are the build targets: a folder sees only those before it.
#
# The build stops an upward include from the root on its own (each target sees
# the headers of the targets it links and no others), but the compiler finds a
# "../" include beside the including file whatever the include path says: this
# check is what stops that one, and every build runs it before it compiles.
#
#   scripts/check-includes.sh [-q] [ROOT]
#
# ROOT is the tree to check (default: this project); -q leaves out the line
# of counts. Each upward include is printed as FILE:LINE on standard error.
# The files are found on disk, so a copy of the project without git checks too.
set -euo pipefail
quiet=0
if [ "${1:-}" = -q ]; then
  quiet=1
  shift
fi
root="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$root"
folders=()
for d in platform GameLib Classes host; do
  [ -d "$d" ] && folders+=("$d")
done
[ ${#folders[@]} -gt 0 ] || { echo "no source folders under $root" >&2; exit 2; }

# One awk reads every file, so the counts cover the whole tree.
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) |
  LC_ALL=C sort |
  awk -v quiet="$quiet" '
    BEGIN {
      n = split("platform GameLib/services/foundation GameLib/talk/base GameLib/services/device " \
        "GameLib/xmpp GameLib/tasks GameLib/services Classes/game Classes/ui Classes/lobby " \
        "Classes/table Classes/app host", layer, " ")
    }
    # The layer of a path: the longest listed folder it starts with (0: none).
    function rank(p,   i, best, len) {
      best = 0; len = 0
      for (i = 1; i <= n; i++)
        if (index(p, layer[i] "/") == 1 && length(layer[i]) > len) { best = i; len = length(layer[i]) }
      return best
    }
    # "a/b/../c/./d.h" -> "a/c/d.h"; a path that climbs out of the root keeps
    # its leading ".." and so belongs to no layer.
    function normal(p,   parts, k, i, out, m) {
      k = split(p, parts, "/"); m = 0
      for (i = 1; i <= k; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && m > 0 && out[m] != "..") { m--; continue }
        out[++m] = parts[i]
      }
      p = ""
      for (i = 1; i <= m; i++) p = p (i > 1 ? "/" : "") out[i]
      return p
    }
    {
      file = $0; line = 0
      while ((got = (getline text < file)) > 0) {
        line++
        if (text ~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]/) check(file, line, text)
      }
      if (got < 0) { print "cannot read " file > "/dev/stderr"; bad = 1 }
      close(file); checked++
    }
    function check(file, line, text,   open, inc, spelling, dir, path, to, from) {
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
      open = substr(text, 1, 1)
      inc = substr(text, 2); sub(/[">].*/, "", inc)
      # A quoted path that starts with a top folder is read from the source
      # root (the include path); any other from the including file'\''s folder,
      # as the compiler looks there first.
      if (open == "<") {
        spelling = "angle"; path = normal(inc)
      } else if (inc ~ /^(platform|GameLib|Classes|host)\//) {
        spelling = "root"; path = normal(inc)
      } else {
        spelling = "relative"; dir = file; sub(/\/[^\/]*$/, "", dir); path = normal(dir "/" inc)
      }
      to = rank(path); from = rank(file)
      if (to == 0 || to == from) return
      across[spelling, file] = 1
      if (to < from) return
      print file ":" line ": upward include of " path " (written " open inc (open == "<" ? ">" : "\"") ")" > "/dev/stderr"
      upward[spelling]++; bad = 1
    }
    END {
      for (key in across) { split(key, k, SUBSEP); files[k[1]]++ }
      if (!quiet)
        printf "include check: %d files; %d include another layer'\''s header from the root, %d relative to " \
          "themselves, %d in <>; upward includes: %d from the root, %d relative, %d in <>\n", checked,
          files["root"], files["relative"], files["angle"], upward["root"], upward["relative"], upward["angle"]
      exit bad
    }'
