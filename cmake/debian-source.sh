#!/bin/sh
# Unpacks Debian's source package PACKAGE into DIR, Debian's patches applied,
# for the libraries the Windows build makes with MinGW-w64 itself:
#
#   cmake/debian-source.sh freetype build-deps/freetype
#   cmake/debian-source.sh zlib build-deps/zlib
#   cmake/debian-source.sh libpng1.6 build-deps/libpng
#
# It writes DIR/.debian-version, two lines: "unpacked VERSION", the version
# it unpacked, and "offered VERSION", the newest version apt listed then
# (they differ when the mirror lacked the newest one's files, as with a
# security update not mirrored yet). DIR is up to date while apt lists no
# version newer than the one offered then; the script leaves such a DIR as
# it is, and fetches afresh a DIR that is missing, was unpacked without a
# record, or is older. It reads apt's lists as they are (apt-get update
# refreshes them) and runs apt-get update only when they list no version of
# PACKAGE at all.
#
#   cmake/debian-source.sh --check PACKAGE DIR
#
# only tells: exit 0 when DIR is up to date, 3 with one line of the reason
# when it is not. The Windows build's configure step runs it
# (cmake/debian-source.cmake).
#
# apt needs a deb-src entry; when it has none, one is added for the same
# Debian archive and suites as the system's own entries. That, and
# installing dpkg-dev where it is missing, needs root.
set -eu
check=
if [ "${1-}" = --check ]; then
  check=1
  shift
fi
[ $# -eq 2 ] || { echo "usage: $0 [--check] PACKAGE DIR" >&2; exit 2; }
package=$1
dir=$2
record=$dir/.debian-version

# The versions of PACKAGE's source that apt lists, newest first.
versions() {
  apt-cache showsrc "$package" 2>/dev/null |
    awk -v p="$package" '/^Package: / { ours = $2 == p } ours && /^Version: / { print $2 }' |
    sort -rV | uniq
}
newest=$(versions | head -n 1)

# Why DIR needs fetching; nothing when it is up to date.
stale() {
  if [ ! -f "$dir/CMakeLists.txt" ]; then
    echo "no source of Debian's $package in $dir"
  elif [ ! -f "$record" ]; then
    echo "Debian's $package in $dir has no record of its version"
  elif [ -n "$newest" ] &&
      dpkg --compare-versions "$newest" gt "$(sed -n 's/^offered //p' "$record")"; then
    echo "Debian's $package in $dir is $(sed -n 's/^unpacked //p' "$record"), apt lists $newest"
  fi
}
why=$(stale)
if [ -n "$check" ]; then
  [ -z "$why" ] && exit 0
  echo "$why"
  exit 3
fi
[ -z "$why" ] && exit 0
echo "$why: fetching it"
# Never replace a folder that is not a Debian source package.
if [ -d "$dir" ] && [ ! -d "$dir/debian" ] && [ -n "$(ls -A "$dir")" ]; then
  echo "$dir holds something other than a Debian source package; not replacing it" >&2
  exit 1
fi

if [ -z "$newest" ]; then
  [ "$(id -u)" = 0 ] || { echo "apt lists no source of $package, and updating its lists needs root" >&2; exit 1; }
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    for list in /etc/apt/sources.list.d/*.sources; do
      [ -f "$list" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$list" > "/etc/apt/sources.list.d/src-$(basename "$list")"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/src-sources.list
    fi
  fi
  apt-get update
  newest=$(versions | head -n 1)
fi
if ! command -v dpkg-source >/dev/null; then
  [ "$(id -u)" = 0 ] || { echo "dpkg-source is missing: apt-get install dpkg-dev" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends dpkg-dev
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The newest version apt lists first; a mirror that lacks its files gives
# the one before.
fetched=
for version in $(versions); do
  rm -f "$work"/*
  if (cd "$work" && apt-get source --download-only "$package=$version" >/dev/null 2>&1); then
    fetched=$version
    break
  fi
done
[ -n "$fetched" ] || { echo "cannot fetch Debian's source package $package" >&2; exit 1; }
if [ "$fetched" = "$newest" ]; then
  echo "Debian's $package $fetched"
else
  echo "Debian's $package $fetched (the mirror lacks the files of $newest)"
fi
mkdir -p "$(dirname "$dir")"
dpkg-source -x "$work"/"$package"_*.dsc "$work/unpacked"
printf 'unpacked %s\noffered %s\n' "$fetched" "$newest" > "$work/unpacked/.debian-version"
rm -rf "$dir"
mv "$work/unpacked" "$dir"
