#!/bin/sh
# Unpacks Debian's source package PACKAGE into DIR, Debian's patches applied,
# for the libraries the Windows build makes with MinGW-w64 itself:
#
#   cmake/debian-source.sh freetype build-deps/freetype
#   cmake/debian-source.sh zlib build-deps/zlib
#   cmake/debian-source.sh libpng1.6 build-deps/libpng
#
# apt needs a deb-src entry; when it has none, one is added for the same
# Debian archive and suites as the system's own entries.
set -eu
package=$1
dir=$2
[ -f "$dir/CMakeLists.txt" ] && exit 0

if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$list" > "/etc/apt/sources.list.d/src-$(basename "$list")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/src-sources.list
  fi
  apt-get update
fi
command -v dpkg-source >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends dpkg-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The newest version apt knows first; a mirror that lacks its files (a
# security update not mirrored yet) gives the one before.
fetched=
for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
  rm -f "$work"/*
  if (cd "$work" && apt-get source --download-only "$package=$version" >/dev/null 2>&1); then
    fetched=$version
    break
  fi
done
[ -n "$fetched" ] || { echo "cannot fetch Debian's source package $package" >&2; exit 1; }
echo "Debian's $package $fetched"
mkdir -p "$(dirname "$dir")"
dpkg-source -x "$work"/"$package"_*.dsc "$work/unpacked"
rm -rf "$dir"
mv "$work/unpacked" "$dir"
