#!/usr/bin/env bash
# Runs every benchmark of the suite on media it makes itself and prints one markdown table:
# each program's long operation (through its real window, headless) against the bare tools
# doing the same work, alternating A/B over BENCH_RUNS runs, with medians, the median of the
# per-pair ratios, the goal and whether it holds, and peak memory.
#
#   bench/run.sh [BUILD_DIR]     (default: $BENCH_BUILD, else build/ of this tree)
#
# Environment: BENCH_RUNS (pairs per row, default 5), BENCH_START_RUNS (pairs per start-up row,
# default 10), BENCH_WORK (media and outputs, default BUILD_DIR/bench-work; media are kept and
# reused), BENCH_ONLY (a regular expression: run only the rows whose work matches it).
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$(realpath -m "${1:-${BENCH_BUILD:-$ROOT/build}}")
WORK=$(realpath -m "${BENCH_WORK:-$BUILD/bench-work}")
MEDIA=$WORK/media
OUT=$WORK/out
BIN=$BUILD/bench
export BENCH_LOG=$WORK/bench.log
export BENCH_RUNS=${BENCH_RUNS:-5}
BENCH_START_RUNS=${BENCH_START_RUNS:-10}
BENCH_ONLY=${BENCH_ONLY:-.}

for tool in ffmpeg sox lame cd-paranoia /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (cd-paranoia: apt-get install cd-paranoia; GNU time: apt-get install time)" >&2; exit 2; }
done

# ---- Build ------------------------------------------------------------------------------
echo "Building the bench drivers in $BUILD ..." >&2
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
fi
cmake --build "$BUILD" -j"$(nproc)" --target bench_all >"$WORK.build.log" 2>&1 ||
    { tail -n 30 "$WORK.build.log" >&2; echo "bench: build failed (log: $WORK.build.log)" >&2; exit 2; }
rm -f "$WORK.build.log"

mkdir -p "$MEDIA" "$OUT"
: >"$BENCH_LOG"

# ---- Media (made once, kept in $MEDIA) ------------------------------------------------------
tone() { # tone <seconds> <frequency> <output> [sox output options...]: a tone on the left, pink noise on the right
    local seconds=$1 freq=$2 out=$3; shift 3
    sox -q -n -r 44100 -c 2 "$@" "$out" synth "$seconds" sine "$freq" pinknoise vol 0.5
}
make_media() {
    echo "Making the media in $MEDIA (once) ..." >&2
    mkdir -p "$MEDIA/wav20" "$MEDIA/mixed10" "$MEDIA/disc"
    for i in $(seq -w 1 20); do
        [ -s "$MEDIA/wav20/clip$i.wav" ] || tone 10 $((200 + 10#$i * 20)) "$MEDIA/wav20/clip$i.wav" -b 16 || return 1
    done
    local kinds=(wav mp3 ogg flac wav mp3 ogg flac wav mp3)
    for i in $(seq 0 9); do
        local f; f=$(printf '%s/part%02d.%s' "$MEDIA/mixed10" "$((i + 1))" "${kinds[$i]}")
        if [ ! -s "$f" ]; then
            case ${kinds[$i]} in
                mp3) tone 30 $((300 + i * 30)) "$f" -C 128 ;;
                ogg) tone 30 $((300 + i * 30)) "$f" -C 5 ;;
                *) tone 30 $((300 + i * 30)) "$f" -b 16 ;;
            esac || return 1
        fi
    done
    if [ ! -s "$MEDIA/long.mp3" ]; then
        tone 3600 220 "$MEDIA/long.tmp.mp3" -C 128 && mv "$MEDIA/long.tmp.mp3" "$MEDIA/long.mp3" || return 1
    fi
    # The decoded hour: the size the cutter's memory is held to, and the input of the cut.
    if [ ! -s "$MEDIA/long.wav" ]; then
        ffmpeg -nostdin -v error -i "$MEDIA/long.mp3" -y "$MEDIA/long.tmp.wav" &&
            mv "$MEDIA/long.tmp.wav" "$MEDIA/long.wav" || return 1
    fi
    # A disc image of three audio tracks of 3 minutes (13500 frames of 2352 bytes each).
    if [ ! -s "$MEDIA/disc/disc.cue" ]; then
        rm -f "$MEDIA/disc/disc.bin"
        for f in 440 660 880; do
            sox -q -n -r 44100 -c 2 -b 16 -e signed -L -t raw - synth 180 sine "$f" pinknoise vol 0.5 \
                >>"$MEDIA/disc/disc.bin" || return 1
        done
        printf 'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 03:00:00\n  TRACK 03 AUDIO\n    INDEX 01 06:00:00\n' \
            >"$MEDIA/disc/disc.cue"
    fi
}
make_media || { echo "bench: making the media failed" >&2; exit 2; }

# ---- The install folder the programs run from ------------------------------------------------
INSTALL=$WORK/install
rm -rf "$INSTALL" "$WORK/scratch"
mkdir -p "$INSTALL"
ln -s "$BUILD/dist/data" "$INSTALL/data"
find "$BUILD/dist" -maxdepth 1 -type f ! -perm -u+x ! -name '*.ini' -exec cp {} "$INSTALL/" \;
echo "$MEDIA/disc/disc.cue" >"$INSTALL/discora_images.ini"
export BENCH_INSTALL=$INSTALL BENCH_SCRATCH=$WORK/scratch
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.multimedia*=false"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$WORK/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

. "$HERE/harness.sh"

WAV_MB=$(( $(stat -c %s "$MEDIA/long.wav") / 1048576 ))
MIXED=$(ls "$MEDIA"/mixed10/part*.* | sort | tr '\n' ' ')
q() { printf '%q' "$1"; }

want() { echo "$1" | grep -Eq -- "$BENCH_ONLY"; }

echo "Running (BENCH_RUNS=$BENCH_RUNS; details in $BENCH_LOG) ..." >&2
echo
bench_header

CONVERT_REF="mkdir -p $(q "$OUT/ref-convert") && for f in $MEDIA/wav20/*.wav; do ffmpeg -nostdin -i \"\$f\" -vn -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 -y $(q "$OUT/ref-convert")/\$(basename \"\$f\" .wav).mp3 || exit 1; done"
# The same commands, two at a time: the shell's own way of using both cores.
CONVERT_REF_P2="mkdir -p $(q "$OUT/ref-convert") && printf '%s\\n' $MEDIA/wav20/*.wav | xargs -P2 -I{} sh -c 'ffmpeg -nostdin -i \"\$1\" -vn -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 -y \"\$2/\$(basename \"\$1\" .wav).mp3\"' _ {} $(q "$OUT/ref-convert")"
w="convert 20 WAV files of 10 s to MP3 at 128 kbit/s, against one ffmpeg after the other"
want "$w" && bench_pair "$w" 0.60 "" 1 \
    "$(q "$BIN/bench_convert") $(q "$OUT/convert") $MEDIA/wav20/*.wav" \
    "$CONVERT_REF" \
    "rm -rf $(q "$OUT/convert") $(q "$OUT/ref-convert")"

w="convert 20 WAV files of 10 s to MP3 at 128 kbit/s, against two ffmpeg at a time (xargs -P2)"
want "$w" && bench_pair "$w" 1.10 "" 1 \
    "$(q "$BIN/bench_convert") $(q "$OUT/convert") $MEDIA/wav20/*.wav" \
    "$CONVERT_REF_P2" \
    "rm -rf $(q "$OUT/convert") $(q "$OUT/ref-convert")"

w="join 10 files of 30 s (WAV, MP3, OGG, FLAC) into one MP3"
want "$w" && bench_pair "$w" 0.90 "" 1 \
    "$(q "$BIN/bench_merge") $(q "$OUT/merge") $MIXED" \
    "sox $MIXED -r 44100 -C 128 -c 2 $(q "$OUT/ref-merge.mp3")" \
    "rm -rf $(q "$OUT/merge") $(q "$OUT/ref-merge.mp3")"

OPEN_REF="ffmpeg -nostdin -i $(q "$MEDIA/long.mp3") -y $(q "$OUT/ref-open.wav")"
w="open a 60-minute MP3 until the first pixels of the waveform are drawn"
want "$w" && bench_pair "$w" 0.15 "" 0 \
    "$(q "$BIN/bench_cut") first $(q "$MEDIA/long.mp3")" \
    "$OPEN_REF" \
    "rm -f $(q "$OUT/ref-open.wav")"

w="open a 60-minute MP3 until the whole waveform is drawn"
want "$w" && bench_pair "$w" 1.10 $((WAV_MB + 100)) 0 \
    "$(q "$BIN/bench_cut") open $(q "$MEDIA/long.mp3")" \
    "$OPEN_REF" \
    "rm -f $(q "$OUT/ref-open.wav")"
rm -f "$OUT/ref-open.wav"

w="save a 3-minute section of it as MP3"
want "$w" && bench_pair "$w" 1.10 "" 0 \
    "$(q "$BIN/bench_cut") save $(q "$MEDIA/long.mp3") 1800 1980 $(q "$OUT/cut.mp3")" \
    "ffmpeg -nostdin -i $(q "$MEDIA/long.wav") -ss 1800 -t 180 -y -ab 192k -ar 44100 -ac 2 $(q "$OUT/ref-cut.mp3")" \
    "rm -f $(q "$OUT/cut.mp3") $(q "$OUT/ref-cut.mp3")"

PARANOIA="mkdir -p $(q "$OUT/ref-rip") && cd $(q "$OUT/ref-rip") && cd-paranoia -q -d $(q "$MEDIA/disc/disc.cue") -B 1-3"
w="rip three 3-minute tracks of an image to WAV"
want "$w" && bench_pair "$w" 1.10 "" 1 \
    "$(q "$BIN/bench_rip") wav $(q "$OUT/rip-wav")" \
    "$PARANOIA" \
    "rm -rf $(q "$OUT/rip-wav") $(q "$OUT/ref-rip")"

w="rip three 3-minute tracks of an image to MP3, against cd-paranoia then lame"
want "$w" && bench_pair "$w" 0.65 "" 0 \
    "$(q "$BIN/bench_rip") mp3 $(q "$OUT/rip-mp3")" \
    "$PARANOIA && for f in track*.cdda.wav; do lame --quiet -b 128 -m j \"\$f\" || exit 1; done" \
    "rm -rf $(q "$OUT/rip-mp3") $(q "$OUT/ref-rip")"

# Each track read straight into the encoder through a pipe: reading and encoding overlap.
w="rip three 3-minute tracks of an image to MP3, against cd-paranoia piped into lame per track"
want "$w" && bench_pair "$w" 1.05 "" 0 \
    "$(q "$BIN/bench_rip") mp3 $(q "$OUT/rip-mp3")" \
    "mkdir -p $(q "$OUT/ref-rip") && cd $(q "$OUT/ref-rip") && for t in 1 2 3; do set -o pipefail; cd-paranoia -q -d $(q "$MEDIA/disc/disc.cue") \$t - | lame --quiet -b 128 -m j - track\$t.mp3 || exit 1; done" \
    "rm -rf $(q "$OUT/rip-mp3") $(q "$OUT/ref-rip")"

runs=$BENCH_RUNS
export BENCH_RUNS=$BENCH_START_RUNS
for p in trimora:Trimora morphix:Morphix fusilo:Fusilo discora:Discora; do
    w="start ${p#*:} until its window is shown"
    want "$w" && bench_pair "$w" 2.0 "" 1 "$(q "$BIN/bench_start_${p%%:*}")" "$(q "$BIN/bench_start_empty")" \
        "rm -rf $(q "$WORK/scratch")"
done
export BENCH_RUNS=$runs

echo
echo "Goals:"
for g in "${BENCH_GOALS[@]}"; do echo "- $g"; done
