#!/usr/bin/env bash
# Installs the suite from the build folder into a temporary staging prefix (DESTDIR), then, as a
# user who cannot write the prefix, runs real work from there: the options of every program,
# coder from libexec/sonvera on a WAV (decoded back bit for bit), a Morphix conversion through
# the installed paths (settings in ~/.config/sonvera, output in ~/Music/output), and a start of
# each program. Nothing under the prefix may change.
# Usage: install_test.sh <build folder> <install driver>
set -euo pipefail
build=$1
driver=$2

work=$(mktemp -d /tmp/sonvera-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/sonvera >/dev/null
prefix="$work/stage/opt/sonvera"

# The layout.
for p in sonvera trimora morphix fusilo discora; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p missing"
done
for t in coder flv sox soxi; do
  [ -x "$prefix/libexec/sonvera/$t" ] || fail "libexec/sonvera/$t missing or not runnable"
done
for f in trimora.she morphix.she bindaro.she discora.she sound.wav; do
  [ -f "$prefix/share/sonvera/$f" ] || fail "share/sonvera/$f missing"
done
ls "$prefix"/lib/sonvera/*.so >/dev/null 2>&1 || fail "lib/sonvera has no codec module"
ls "$prefix/share/sonvera" | grep -qi '\.ini$' && fail "settings files shipped in share/sonvera"
[ -d "$prefix/bin/data" ] && fail "bin/data must not exist in the installed layout"
cp "$driver" "$prefix/bin/install_driver"

# The user: nobody when we are root (CI), else ourselves with the prefix made read-only.
home="$work/home"
mkdir -p "$home/tmp" "$work/media"
sox -n -r 44100 -c 2 -b 16 "$work/media/tone.wav" synth 2 sine 440 sine 660 gain -6
if [ "$(id -u)" -eq 0 ]; then
  chown -R root:root "$work/stage"
  chmod -R u+rwX,go+rX,go-w "$work/stage"
  chown -R 65534:65534 "$home"
  chmod -R a+rX "$work/media"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod -R a-w "$work/stage"
  trap 'chmod -R u+w "$work/stage"; rm -rf "$work"' EXIT
  as_user=()
fi
run() {
  "${as_user[@]}" env -i HOME="$home" TMPDIR="$home/tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.multimedia*=false' "$@"
}
( cd "$work/stage" && find . -printf '%p %y %s %T@ %m %l\n' | sort ) >"$work/before"
if run touch "$prefix/bin/probe" 2>/dev/null; then fail "the test user can write the prefix"; fi

# Options of every program, before any window exists.
for p in sonvera trimora morphix fusilo discora; do
  out=$(run "$prefix/bin/$p" --version) || fail "$p --version exit status $?"
  [ "$out" = "$p 1.0.0" ] || [[ "$out" =~ ^$p\ [0-9] ]] || fail "$p --version said: $out"
  out=$(run "$prefix/bin/$p" --help) || fail "$p --help exit status $?"
  [[ "$out" == "Usage: $p "* ]] || fail "$p --help said: $out"
  set +e
  out=$(run "$prefix/bin/$p" --no-such-option 2>"$work/err")
  rc=$?
  set -e
  [ $rc -eq 2 ] || fail "$p with an unknown option: exit status $rc"
  [ -z "$out" ] || fail "$p with an unknown option wrote to standard output: $out"
  grep -q "^Usage: $p " "$work/err" || fail "$p with an unknown option: no usage line"
done

# coder from libexec/sonvera: WAV to FLAC and back, bit for bit.
run "$prefix/libexec/sonvera/coder" -i "$work/media/tone.wav" -y -vn "$home/tone.flac" \
  >"$work/coder.log" 2>&1 || { cat "$work/coder.log"; fail "coder failed"; }
cmp <(ffmpeg -v error -i "$work/media/tone.wav" -f s16le -) \
    <(ffmpeg -v error -i "$home/tone.flac" -f s16le -) || fail "coder's FLAC differs from the WAV"

# A Morphix conversion through the installed paths.
run "$prefix/bin/install_driver" "$work/media/tone.wav" >"$work/driver.log" 2>&1 ||
  { cat "$work/driver.log"; fail "the conversion failed"; }
cat "$work/driver.log"
expect() { grep -qxF "$1" "$work/driver.log" || fail "driver: expected '$1'"; }
expect "installed=yes"
expect "coder=$prefix/libexec/sonvera/coder"
expect "skin=$prefix/share/sonvera/morphix.she"
expect "setup=$home/.config/sonvera/setup_morphix.ini"
expect "output=$home/Music/output"
expect "written=$home/Music/output/tone.mp3"
[ -s "$home/.config/sonvera/setup_morphix.ini" ] || fail "settings not stored in ~/.config/sonvera"
codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 \
  "$home/Music/output/tone.mp3")
[ "$codec" = mp3 ] || fail "output is not MP3 ($codec)"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$home/Music/output/tone.mp3")
awk -v d="$duration" 'BEGIN { exit !(d > 1.9 && d < 2.2) }' || fail "output lasts $duration s"

# Each program starts from the prefix and is still up once its window has had time to show.
for p in sonvera trimora morphix fusilo discora; do
  run "$prefix/bin/$p" >"$work/$p.log" 2>&1 &
  pid=$!
  sleep 3
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid && rc=0 || rc=$?
    cat "$work/$p.log"
    fail "$p ended at its start (exit status $rc)"
  fi
  kill $pid
  wait $pid 2>/dev/null || true
done
[ -d "$home/.cache/sonvera/art" ] || fail "the picture cache is not in ~/.cache/sonvera"

( cd "$work/stage" && find . -printf '%p %y %s %T@ %m %l\n' | sort ) >"$work/after"
diff "$work/before" "$work/after" || fail "something under the prefix changed at run time"
echo "install test passed"
