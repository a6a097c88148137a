# Sourced by bench/run.sh: times two commands in turn (A B A B ...) after an optional warm-up
# and prints one table row: the median seconds of each, the median of the per-pair ratios A/B,
# whether the goal holds, and the peak resident memory of each (the largest single process of
# the command's tree, from GNU time). A command that writes its own measured seconds to
# $BENCH_TIME_FILE is timed by that figure (the work itself, without the driver's start);
# otherwise its wall time counts. BENCH_START_NS tells it when it was started (nanoseconds since
# the epoch), for a program that reports the moment its window is shown.

BENCH_RUNS=${BENCH_RUNS:-5}
BENCH_ROWS=()  # the table rows printed so far
BENCH_GOALS=() # one line per row: the goal and whether it holds

# _bench_once "<command>" -> prints "seconds kilobytes status"
_bench_once() {
    local mem timing start end status seconds
    mem=$(mktemp)
    timing=$(mktemp)
    start=$(date +%s%N)
    BENCH_START_NS=$start BENCH_TIME_FILE=$timing /usr/bin/time -f "%M" -o "$mem" bash -c "$1" >>"$BENCH_LOG" 2>&1
    status=$?
    end=$(date +%s%N)
    if [ -s "$timing" ]; then
        seconds=$(head -n 1 "$timing")
    else
        seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    fi
    echo "$seconds $(tail -n 1 "$mem") $status"
    rm -f "$mem" "$timing"
}

_median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) {print 0; exit} if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# bench_pair "<work>" <goal ratio> <memory limit MB or ""> <warm-up 0|1> "<ours>" "<reference>" ["<prepare>"]
# The prepare command runs before every run of either command (not timed).
bench_pair() {
    local work=$1 goal=$2 memlimit=$3 warm=$4 ours=$5 ref=$6 prep=${7:-true}
    local ta=() tb=() ma=() mb=() ratios=() failed=0 sa ka xa sb kb xb
    echo "== $work" >>"$BENCH_LOG"
    if [ "$warm" = 1 ]; then
        bash -c "$prep" >>"$BENCH_LOG" 2>&1; _bench_once "$ours" >/dev/null
        bash -c "$prep" >>"$BENCH_LOG" 2>&1; _bench_once "$ref" >/dev/null
    fi
    for _ in $(seq 1 "$BENCH_RUNS"); do
        bash -c "$prep" >>"$BENCH_LOG" 2>&1
        read -r sa ka xa < <(_bench_once "$ours")
        bash -c "$prep" >>"$BENCH_LOG" 2>&1
        read -r sb kb xb < <(_bench_once "$ref")
        [ "$xa" = 0 ] && [ "$xb" = 0 ] || failed=1
        ta+=("$sa"); tb+=("$sb"); ma+=("${ka:-0}"); mb+=("${kb:-0}")
        ratios+=("$(awk -v a="$sa" -v b="$sb" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print 0 }')")
        echo "   run: ours $sa s ${ka} KB (exit $xa), against $sb s ${kb} KB (exit $xb)" >>"$BENCH_LOG"
    done
    local meda medb medr peaka peakb verdict goaltext
    meda=$(printf '%s\n' "${ta[@]}" | _median)
    medb=$(printf '%s\n' "${tb[@]}" | _median)
    medr=$(printf '%s\n' "${ratios[@]}" | _median)
    peaka=$(( $(printf '%s\n' "${ma[@]}" | sort -g | tail -n 1) / 1024 ))
    peakb=$(( $(printf '%s\n' "${mb[@]}" | sort -g | tail -n 1) / 1024 ))
    goaltext="≤ $goal"
    verdict=$(awk -v r="$medr" -v g="$goal" 'BEGIN { print (r <= g) ? "holds" : "missed" }')
    if [ -n "$memlimit" ]; then
        goaltext="$goaltext, memory ≤ $memlimit MB"
        [ "$peaka" -le "$memlimit" ] || verdict=missed
    fi
    [ "$failed" = 0 ] || verdict="FAILED (see $BENCH_LOG)"
    local row
    row=$(printf '| %s | %.2f s | %.2f s | %.2f | %s | %s | %d MB | %d MB |' \
        "$work" "$meda" "$medb" "$medr" "$goaltext" "$verdict" "$peaka" "$peakb")
    BENCH_ROWS+=("$row")
    BENCH_GOALS+=("$verdict: $work (ratio $medr, goal $goaltext)")
    echo "$row"
}

bench_header() {
    echo "| work | ours (median) | against (median) | ratio ours/against (median of pairs) | goal | goal holds | peak memory ours | peak memory against |"
    echo "|---|---|---|---|---|---|---|---|"
}
