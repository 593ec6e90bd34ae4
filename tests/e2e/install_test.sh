#!/bin/sh
# Installs the build in $1 into a temporary prefix, checks that the binaries
# and the manual pages are there, lints the pages with mandoc and renders
# each with man, failing on any warning or mdoc usage message.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vindrel bin/vindrel-show bin/vindrel-conv share/man/man1/vindrel.1 \
    share/man/man1/vindrel-show.1 share/man/man1/vindrel-conv.1; do
  [ -f "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
"$prefix/bin/vindrel" >/dev/null && { echo "vindrel without arguments exited 0"; exit 1; }

command -v man >/dev/null || { echo "no man here"; exit 77; }
command -v mandoc >/dev/null || { echo "no mandoc here"; exit 77; }
# mandoc's lint at warning level: sections in mdoc order, macros used as
# meant. (Its style notes name our own pages as not installed; they are.)
lint=$(mandoc -Tlint -Wwarning "$prefix"/share/man/man1/vindrel*.1 2>&1) ||
  { echo "$lint"; exit 1; }
for page in vindrel vindrel-show vindrel-conv; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null) || true
  [ -z "$out" ] || { echo "$page.1: $out"; exit 1; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1")
  case $text in *"Usage: ."*) echo "$page.1: mdoc usage message"; exit 1 ;; esac
  case $text in *NAME*SYNOPSIS*DESCRIPTION*"EXIT STATUS"*) ;; *) echo "$page.1: sections missing"; exit 1 ;; esac
done
echo "installed and rendered: vindrel, vindrel-show, vindrel-conv and their manual pages"
