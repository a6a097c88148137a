#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what apt would install: the
# layout's files under /usr and the runtime packages it pulls in, resolvable on this system.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/sonvera-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/sonvera_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in ffmpeg sox libsox-fmt-all qt6-qpa-plugins libqt6widgets6 libqt6multimedia6 libcdio; do
  [[ ", $depends" == *", $need"* ]] || fail "Depends lacks $need"
done
dpkg-deb -c "$deb" | awk '{print $6, $7, $8}' >"$work/contents"
for f in ./usr/bin/trimora ./usr/bin/sonvera ./usr/libexec/sonvera/coder ./usr/libexec/sonvera/flv \
         ./usr/share/sonvera/morphix.she ./usr/share/applications/org.sonvera.Discora.desktop \
         ./usr/share/metainfo/org.sonvera.Trimora.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.sonvera.Fusilo.svg; do
  grep -q "^$f" "$work/contents" || fail "$f is not in the package"
done
grep -q '^./usr/libexec/sonvera/sox -> /usr/bin/sox' "$work/contents" || fail "no sox link"
if command -v apt-get >/dev/null && [ "$(id -u)" -eq 0 ]; then
  apt-get install --simulate -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install the package"; }
fi
echo "package ok: $deb"
