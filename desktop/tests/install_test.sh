#!/usr/bin/env bash
# Installs the suite from the build folder into a temporary staging prefix (DESTDIR), then, as a
# user who cannot write the prefix, runs real work from there: the options of every program,
# coder from libexec/sonvera on a WAV (decoded back bit for bit), a Morphix conversion through
# the installed paths (settings in ~/.config/sonvera, output in ~/Music/output), a start of each
# program with a file argument, a second start handing its file to the running copy, and a start
# after a crash. Nothing under the prefix may change.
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
user_env=(env -i HOME="$home" TMPDIR="$home/tmp" PATH=/usr/bin:/bin LANG=C.UTF-8
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.multimedia*=false')
run() { "${as_user[@]}" "${user_env[@]}" "$@"; }
# Starts a program as the user in the background, its output in the log; its process id (the
# program's own: the user switch and env replace themselves by it) goes to $pid.
start() {
  local log=$1
  shift
  "${as_user[@]}" "${user_env[@]}" "$@" >"$log" 2>&1 &
  pid=$!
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

# Each program starts from the prefix with a file argument and is still up once its window has
# had time to show; a second start hands its file to the running copy and ends with status 0.
printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$work/media/disc.cue"
sox -n -r 44100 -c 2 -b 16 -e signed -t raw "$work/media/disc.bin" synth 2 sine 440
sox -n -r 44100 -c 2 -b 16 "$work/media/short.wav" synth 1 sine 330
chmod a+r "$work/media"/*
declare -A first_file=([sonvera]="" [trimora]="$work/media/tone.wav" [morphix]="$work/media/tone.wav"
  [fusilo]="$work/media/tone.wav" [discora]="$work/media/disc.cue")
declare -A second_file=([sonvera]="" [trimora]="$work/media/short.wav" [morphix]="$work/media/short.wav"
  [fusilo]="$work/media/short.wav" [discora]="$work/media/disc.cue")
# Waits up to `limit` seconds for a command to succeed.
within() { local limit=$1; shift; for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done; return 1; }
# The length in seconds of the sound a Trimora process shows (its scratch sound).
opened_length() {
  local sound
  sound=$(find "$home/tmp" -path "*/trimora/$1/*" -name open.wav -size +0 2>/dev/null | head -1)
  [ -n "$sound" ] && soxi -D "$sound" 2>/dev/null
}
opened_is() {
  local length
  length=$(opened_length "$1") || return 1
  awk -v l="$length" -v w="$2" 'BEGIN { exit !(l - w < 0.05 && w - l < 0.05) }'
}
for p in sonvera trimora morphix fusilo discora; do
  start "$work/$p.log" "$prefix/bin/$p" ${first_file[$p]:+"${first_file[$p]}"}
  sleep 3
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid && rc=0 || rc=$?
    cat "$work/$p.log"
    fail "$p ended at its start (exit status $rc)"
  fi
  if [ "$p" = trimora ]; then
    within 20 opened_is $pid 2 || fail "trimora did not open the file named on its command line"
  fi
  set +e
  run timeout 20 "$prefix/bin/$p" ${second_file[$p]:+"${second_file[$p]}"} >"$work/$p.second" 2>&1
  rc=$?
  set -e
  [ $rc -eq 0 ] || { cat "$work/$p.second"; fail "$p: the second start ended with status $rc"; }
  grep -q "does not answer" "$work/$p.second" && fail "$p: the running copy did not answer"
  kill -0 $pid 2>/dev/null || fail "$p: the running copy ended when the second started"
  kill $pid
  wait $pid 2>/dev/null || true
done

# After a crash the lock and the socket stay behind: the next start is not blocked by them, and
# a later start's file is opened by it.
start "$work/crash.log" "$prefix/bin/trimora"
sleep 3
kill -9 $pid
wait $pid 2>/dev/null || true
ls "$home"/tmp/sonvera-*/trimora.socket >/dev/null 2>&1 || fail "no socket left by the crashed trimora"
start "$work/after-crash.log" "$prefix/bin/trimora"
sleep 3
kill -0 $pid 2>/dev/null || { cat "$work/after-crash.log"; fail "trimora did not start after a crash"; }
run timeout 20 "$prefix/bin/trimora" "$work/media/short.wav" >"$work/handover.log" 2>&1 ||
  { cat "$work/handover.log"; fail "the second trimora failed"; }
within 20 opened_is $pid 1 || fail "the running trimora did not open the handed-over file"
kill $pid
wait $pid 2>/dev/null || true
[ -d "$home/.cache/sonvera/art" ] || fail "the picture cache is not in ~/.cache/sonvera"

( cd "$work/stage" && find . -printf '%p %y %s %T@ %m %l\n' | sort ) >"$work/after"
diff "$work/before" "$work/after" || fail "something under the prefix changed at run time"
echo "install test passed"
