# Sourced by bench/run.sh: times two commands in turn (A B A B ...) after a warm-up and prints
# one table row: median wall seconds of each, the median of the per-pair ratios A/B, and the
# peak resident memory of each (the largest single process, from GNU time).

BENCH_RUNS=${BENCH_RUNS:-5}

# _bench_once "<command>" -> prints "seconds kilobytes"
_bench_once() {
    local out
    out=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$out" bash -c "$1" >/dev/null 2>&1 || true
    tail -n 1 "$out"
    rm -f "$out"
}

_median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) {print 0; exit} if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# bench_pair "<work>" "<goal>" "<our command>" "<reference command>" [prepare command run before each]
bench_pair() {
    local work=$1 goal=$2 ours=$3 ref=$4 prep=${5:-true}
    local ta=() tb=() ma=() mb=() ratios=()
    bash -c "$prep"; _bench_once "$ours" >/dev/null
    bash -c "$prep"; _bench_once "$ref" >/dev/null
    for _ in $(seq 1 "$BENCH_RUNS"); do
        bash -c "$prep"; read -r sa ka < <(_bench_once "$ours")
        bash -c "$prep"; read -r sb kb < <(_bench_once "$ref")
        ta+=("$sa"); tb+=("$sb"); ma+=("$ka"); mb+=("$kb")
        ratios+=("$(awk -v a="$sa" -v b="$sb" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print 0 }')")
    done
    local meda medb medr peaka peakb
    meda=$(printf '%s\n' "${ta[@]}" | _median)
    medb=$(printf '%s\n' "${tb[@]}" | _median)
    medr=$(printf '%s\n' "${ratios[@]}" | _median)
    peaka=$(printf '%s\n' "${ma[@]}" | sort -g | tail -n 1)
    peakb=$(printf '%s\n' "${mb[@]}" | sort -g | tail -n 1)
    printf '| %s | %.2f s | %.2f s | %.2f | %s | %d MB | %d MB |\n' \
        "$work" "$meda" "$medb" "$medr" "$goal" $((peaka / 1024)) $((peakb / 1024))
}

bench_header() {
    echo "| work | ours (median) | against (median) | ratio ours/against (median of pairs) | goal | peak memory ours | peak memory against |"
    echo "|---|---|---|---|---|---|---|"
}
