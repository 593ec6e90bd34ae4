#!/usr/bin/env bash
# Checks the floors of src/: which room may include which. A room sees the
# rooms below it and never one beside or above it:
#
#   conv/ (the converter's steps)  sees  conv/input, conv/output, conv/model
#   conv/input, conv/output        see   conv/model (never each other)
#   conv/model, show/              see   text/, platform/, the FONTX2 core
#   text/                          sees  platform/, the FONTX2 core
#   platform/, the merge's modules see   the FONTX2 core and platform/ alone
#
# The FONTX2 core is the merge tool's own modules at the top of src/; a
# room always sees itself. Usage: check_includes.sh [SRC]; prints each
# include that breaks a floor and exits 1 when there is one.
set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

# The rooms a room may include, itself aside; "top" is the core.
allowed() {
  case $1 in
    top) echo "top platform" ;;
    platform) echo "top" ;;
    text) echo "top platform" ;;
    show) echo "top platform text" ;;
    conv/model) echo "top platform text" ;;
    conv/input | conv/output) echo "top platform text conv/model" ;;
    conv) echo "top platform text conv/model conv/input conv/output" ;;
    *) echo "" ;;
  esac
}

# The room of a path under src/ (a file's, or an include's name): its
# folder, conv's three rooms apart from conv/ itself, "top" for none.
room_of() {
  case $1 in
    conv/model/* | conv/input/* | conv/output/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo top ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  file=${file#./}
  from=$(room_of "$file")
  while IFS=: read -r line included; do
    to=$(room_of "$included")
    [ "$to" = "$from" ] && continue
    case " $(allowed "$from") " in
      *" $to "*) ;;
      *)
        echo "$file:$line: $from/ includes \"$included\", which is not below it"
        status=1
        ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find . \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
exit $status
