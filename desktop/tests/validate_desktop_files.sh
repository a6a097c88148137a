#!/usr/bin/env bash
# The desktop entries and AppStream metainfo pass the freedesktop validators, and every entry's
# icon was painted at each hicolor size (PNG of that size) and as a scalable SVG.
# Usage: validate_desktop_files.sh <desktop source folder> <hicolor build folder>
set -euo pipefail
src=$1
hicolor=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
count=0
for entry in "$src"/*.desktop; do
  id=$(basename "$entry" .desktop)
  desktop-file-validate "$entry" || fail "$entry does not validate"
  appstreamcli validate --no-net "$src/$id.metainfo.xml" || fail "$id.metainfo.xml does not validate"
  grep -qx "Icon=$id" "$entry" || fail "$entry names another icon"
  for size in 16 24 32 48 64 128 256; do
    png="$hicolor/${size}x${size}/apps/$id.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}px PNG"
  done
  svg="$hicolor/scalable/apps/$id.svg"
  grep -q "<svg" "$svg" || fail "$svg is not an SVG"
  count=$((count + 1))
done
[ "$count" -eq 5 ] || fail "expected 5 desktop entries, found $count"
echo "desktop files valid"
