#!/usr/bin/env bash
# The speed report: builds KEZ and its benchmarks in Release, runs them over a full base of
# 32735 records and prints one table. Beside the figures stand the times of grep and iconv on
# the same database file, so that they read as ratios on any machine. Start-up, loads and
# memory are also taken with a base of 40000 records (7265 beyond the limit) and with one
# record, start-ups beside the floor (a minimal Qt window with a label and a line edit), and
# "Save", "Add new" and "Delete" on the full base and on a 68 MB base beside a plain write,
# fdatasync and rename of the same bytes; a second table holds the targets that are ratios
# within this run.
#
#   bash bench/report.sh                 (build folder build-bench, or $KEZ_BENCH_BUILD_DIR)
#
# It fails only when something cannot be built or a benchmark cannot run; a target that is
# missed is shown as "NO" in the table and nothing more.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

# The packages setup.sh installs, and nothing else.
bash tools/install-missing.sh cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev

build=${KEZ_BENCH_BUILD_DIR:-build-bench}
benches=(bench_load bench_search_edit bench_records bench_import)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel --target KEZ "${benches[@]}" bench_startup bench_save

out="$(cd "$build" && pwd)/bench-report"
rm -rf "$out"
mkdir -p "$out/disk"
export QT_QPA_PLATFORM=offscreen

# The rewrites wait for the disk's flush. Run once with the temporary folders in memory,
# where a flush costs nothing (the program's own share), and once on the disk of the build.
memory=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    memory=$(mktemp -d /dev/shm/kez-bench-XXXXXX)
    trap 'rm -rf "$memory"' EXIT
fi

run_bench() { # <bench> <memory|disk> <temporary folder> [QtTest options]
    local bench=$1 run=$2 tmp=$3
    shift 3
    if ! TMPDIR=$tmp "$build/bench/$bench" "$@" -o "$out/$bench.$run.csv,csv" -o "$out/$bench.$run.log,txt" \
            >/dev/null 2>"$out/$bench.$run.stderr"; then
        echo "bench/report.sh: $bench failed:" >&2
        tail -n 30 "$out/$bench.$run.log" "$out/$bench.$run.stderr" >&2 || true
        exit 1
    fi
}

for bench in "${benches[@]}"; do
    opts=(-median 5)
    # The import keeps its own rounds and median.
    [ "$bench" = bench_import ] && opts=()
    echo "running $bench ..." >&2
    [ -n "$memory" ] && run_bench "$bench" memory "$memory" "${opts[@]}"
    run_bench "$bench" disk "$out/disk" "${opts[@]}"
done
echo "running bench_startup ..." >&2
if ! "$build/bench/bench_startup" -o "$out/bench_startup.csv" >"$out/bench_startup.log" 2>&1; then
    echo "bench/report.sh: bench_startup failed:" >&2
    tail -n 30 "$out/bench_startup.log" >&2
    exit 1
fi

# Changes against the disk's own cost: on the build's disk, the settings beside them.
echo "running bench_save ..." >&2
if ! TMPDIR="$out/disk" "$build/bench/bench_save" -o "$out/bench_save.csv" >"$out/bench_save.log" 2>&1; then
    echo "bench/report.sh: bench_save failed:" >&2
    tail -n 30 "$out/bench_save.log" >&2
    exit 1
fi

# QtTest's CSV: "function","tag","metric",value,total,iterations; a tag may hold commas.
figures() { # <csv...> -> lines "function/tag|value"
    awk '{
        line = $0; sub(/^"/, "", line)
        i = index(line, "\",\""); f = substr(line, 1, i - 1); line = substr(line, i + 3)
        i = index(line, "\",\""); t = substr(line, 1, i - 1); line = substr(line, i + 3)
        i = index(line, "\","); line = substr(line, i + 2)
        split(line, n, ",")
        print f "/" t "|" n[1]
    }' "$@"
}
declare -A mem=() disk=() one=()
while IFS='|' read -r key value; do disk[$key]=$value; done < <(figures "$out"/*.disk.csv)
if [ -n "$memory" ]; then
    while IFS='|' read -r key value; do mem[$key]=$value; done < <(figures "$out"/*.memory.csv)
fi
while IFS='|' read -r key value; do one[$key]=$value; done < <(figures "$out/bench_startup.csv" "$out/bench_save.csv")

grep_ms=${one["reference/grep -c -x -F"]}
iconv_ms=${one["reference/iconv -f CP1251 -t UTF-8"]}

num() { # a figure with as many digits as it deserves
    awk -v v="$1" 'BEGIN {
        if (v == "") { print "-"; exit }
        a = v < 0 ? -v : v
        if (a >= 100) printf "%.0f\n", v
        else if (a >= 10) printf "%.1f\n", v
        else if (a >= 0.1) printf "%.2f\n", v
        else printf "%.2g\n", v
    }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else print a / b }'; }
le() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

line() { printf '%-40s %9s %9s %8s %4s %8s %8s\n' "$@"; }

# <label> <key in memory> <key on disk> <target or -> <judged on: memory|disk>
row() {
    local label=$1 mkey=$2 dkey=$3 target=$4 judged=$5
    local m="" d="" v met="-"
    [ -n "$memory" ] && m=${mem[$mkey]:-}
    d=${disk[$dkey]:-}
    # Without a memory file system the disk figure stands for both.
    [ -z "$memory" ] && m=$d
    v=$m
    [ "$judged" = disk ] && v=$d
    if [ "$target" != - ] && [ -n "$v" ]; then
        if le "$v" "$target"; then met=yes; else met=NO; fi
    fi
    local shown_target="-"
    [ "$target" != - ] && shown_target="<= $target"
    line "$label" "$(num "$m")" "$(num "$d")" "$shown_target" "$met" \
        "$(num "$(ratio "$m" "$grep_ms")")" "$(num "$(ratio "$m" "$iconv_ms")")"
}

# A figure of a process of its own: one column, ratios only for times.
single() { # <label> <key> <unit> <target or -> <scale>
    local label=$1 key=$2 unit=$3 target=$4 scale=$5 met="-" g="-" i="-"
    local v
    v=$(awk -v v="${one[$key]:-}" -v s="$scale" 'BEGIN { if (v != "") print v / s }')
    if [ "$target" != - ] && [ -n "$v" ]; then
        if le "$v" "$target"; then met=yes; else met=NO; fi
    fi
    if [ "$unit" = ms ]; then
        g=$(num "$(ratio "$v" "$grep_ms")")
        i=$(num "$(ratio "$v" "$iconv_ms")")
    fi
    local shown_target="-"
    [ "$target" != - ] && shown_target="<= $target"
    line "$label" "$(num "$v")" "" "$shown_target" "$met" "$g" "$i"
}

# The targets that are ratios of two figures of this run; the start-ups' and the changes'
# are medians of the ratios of each round's pair.
#   start-up with one record / the floor, from the launch                  <= 1.3
#   the same from Main() (the floor: from its application object on)       <= 1.8
#   start-up with a base / with one record, from the launch and Main()     <= 1.1
#   the base's share of start-up / iconv on its file                       <= 0.5
#     (the share: the median over rounds of the start-up with the base less the one
#     with one record in the same round)
#   peak memory above one record / the base file's size                    <= 1.5
#   "Save" / a plain write, fdatasync and rename of the same bytes in the same folder:
#     full base <= 1.5, 68 MB base <= 1.2; "Add new" and "Delete" beside it
ratio_line() { printf '%-56s %8s %8s %4s\n' "$@"; }
judge() { # <label> <value or -> <target or ->
    local met="-" shown shown_target="-"
    if [ "$2" != - ] && [ "$3" != - ]; then
        if le "$2" "$3"; then met=yes; else met=NO; fi
    fi
    shown=$(num "$2")
    [ "$2" = - ] && shown=-
    [ "$3" != - ] && shown_target="<= $3"
    ratio_line "$1" "$shown" "$shown_target" "$met"
}
ratios() {
    local one_mem=${one["peakMemory/one record"]:-}
    ratio_line "Ratios within this run" "figure" "target" "met"
    judge "start-up, 1 record / floor, from the launch" "${one["startupOverFloor/one record"]:--}" 1.3
    judge "start-up, 1 record / floor, from Main()" "${one["startupOverFloorMain/one record"]:--}" 1.8
    local tag file iconv
    for tag in "full base" "40000 records"; do
        judge "start-up, $tag / floor, from the launch" "${one["startupOverFloor/$tag"]:--}" -
        judge "start-up, $tag / 1 record, from the launch" "${one["startupOverOne/$tag"]:--}" 1.1
        judge "start-up, $tag / 1 record, from Main()" "${one["startupOverOneMain/$tag"]:--}" 1.1
    done
    for tag in "full base" "40000 records"; do
        iconv=${one["reference/iconv -f CP1251 -t UTF-8"]:-}
        [ "$tag" != "full base" ] && iconv=${one["reference/iconv -f CP1251 -t UTF-8, $tag"]:-}
        judge "data's share of start-up / iconv, $tag" "$(ratio "${one["startupShare/$tag"]:-}" "$iconv")" 0.5
    done
    for tag in "full base" "40000 records"; do
        file=${one["database/$tag"]:-}
        judge "peak memory above 1 record / file size, $tag" \
            "$(awk -v a="${one["peakMemory/$tag"]:-}" -v b="$one_mem" -v f="$file" 'BEGIN { if (a == "" || b == "" || f == "" || f == 0) print "-"; else print (a - b) * 1024 / f }')" 1.5
    done
    local change label target
    for tag in "full base" "68 MB base"; do
        for change in 'save|"Save"' 'addNew|"Add new"' 'deleteRecord|"Delete"'; do
            IFS='|' read -r change label <<<"$change"
            target=-
            [ "$change" = save ] && { target=1.5; [ "$tag" != "full base" ] && target=1.2; }
            judge "$label, $tag / plain write" "${one["${change}OverPlain/$tag"]:--}" "$target"
            judge "$label, $tag / plain write + folder sync" "${one["${change}OverPlainFolder/$tag"]:--}" -
        done
    done
}

{
    cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
    echo "KEZ speed report, $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "Machine: ${cpu:-unknown processor}, $(nproc) cores (nproc), $(uname -sr)"
    echo "Database: 32735 realistic records, ${one["database/full base"]%.*} bytes, the same file for grep and iconv;"
    echo "          40000 records, ${one["database/40000 records"]%.*} bytes, for start-up, loads and memory"
    if [ -n "$memory" ]; then
        echo "figure:  temporary folders in memory ($(stat -f -c %T "$memory")), no flush to wait for"
    else
        echo "figure:  no writable /dev/shm here, so the same as on disk"
    fi
    echo "on disk: temporary folders on the build's disk ($(stat -f -c %T "$out/disk")), flush included"
    echo "Times in ms. x grep and x iconv: the figure divided by the tool's time on the same file."
    echo
    line "" "figure" "on disk" "target" "met" "x grep" "x iconv"
    row "load" "load/" "load/" 15 disk
    row "rewrite + reload" "rewriteAndReload/" "rewriteAndReload/" 30 memory
    row '"<<" first record' "firstRecord/" "firstRecord/" 1 disk
    row '">" next record' "nextRecord/" "nextRecord/" 1 disk
    row '">>" last record' "lastRecord/" "lastRecord/" 1 disk
    row 'search, "Go" to first hit' "search/callsign" "search/callsign" 5 disk
    row '"Save"' "save/" "save/" 30 memory
    row '"Add new"' "addNew/" "addNew/" 30 disk
    row '"Delete"' "deleteRecord/" "deleteRecord/" 30 disk
    row "import 32735 into 32735" "import/in memory" "import/on disk, flush included" 100 memory
    single "start-up to shown window, full base" "startup/full base" ms - 1
    single "start-up to shown window, 40000 records" "startup/40000 records" ms - 1
    single "start-up to shown window, 1 record" "startup/one record" ms - 1
    single "start-up to shown window, floor" "startup/floor" ms - 1
    single "start-up from Main(), full base" "startupMain/full base" ms - 1
    single "start-up from Main(), 40000 records" "startupMain/40000 records" ms - 1
    single "start-up from Main(), 1 record" "startupMain/one record" ms - 1
    single "start-up from Main(), floor" "startupMain/floor" ms - 1
    single "data's share of start-up, full base" "startupShare/full base" ms - 1
    single "data's share of start-up, 40000 records" "startupShare/40000 records" ms - 1
    single "load, first in a fresh process" "loadCold/full base" ms - 1
    single "load, second in that process" "loadSecond/full base" ms - 1
    single "load, later in that process" "loadWarm/full base" ms - 1
    single "load of 40000 records, first in a process" "loadCold/40000 records" ms - 1
    single "load of 40000 records, later" "loadWarm/40000 records" ms - 1
    single "peak memory (RSS MiB), full base" "peakMemory/full base" MiB - 1024
    single "peak memory (RSS MiB), 40000 records" "peakMemory/40000 records" MiB - 1024
    single "peak memory (RSS MiB), 1 record" "peakMemory/one record" MiB - 1024
    single "idle CPU (% of one core), full base" "idleCpu/full base" % 1 1
    single "grep -c -x -F <callsign> Mainbase.dat" "reference/grep -c -x -F" ms - 1
    single "iconv -f CP1251 -t UTF-8 Mainbase.dat" "reference/iconv -f CP1251 -t UTF-8" ms - 1
    single "iconv on the base of 40000 records" "reference/iconv -f CP1251 -t UTF-8, 40000 records" ms - 1
    for tag in "full base" "68 MB base"; do
        for change in 'save|"Save"' 'addNew|"Add new"' 'deleteRecord|"Delete"'; do
            IFS='|' read -r change label <<<"$change"
            single "$label on disk, $tag" "$change/$tag" ms - 1
            single "  plain write, fdatasync, rename" "${change}Plain/$tag" ms - 1
            single "  the same and the folder's sync" "${change}PlainFolder/$tag" ms - 1
        done
    done
    echo
    echo "Targets \"besides the flush\" (rewrite + reload, Save, import) are judged on the figure,"
    echo "the others on disk. Start-up, loads, memory and idle CPU: processes of their own"
    echo "(bench_startup); the bases and the floor take turns, every database file is in the page"
    echo "cache, and the first load is the first of a fresh process. The floor is a minimal Qt"
    echo "program built alike: one window with a label and a line edit, ended at its first paint."
    echo "\"on disk\" changes (bench_save): on the build's disk, the settings beside them, each"
    echo "change paired in its round with a plain write, fdatasync and rename of the bytes it"
    echo "writes (after the change in even rounds, before it in odd ones)."
    echo
    ratios
    echo
    echo "Raw figures: $out/"
} | tee "$out/report.txt"

# ---- Large bases: the read path and the memory of a change (bench_change) -------------
# Loads of bases of about 2, 14 and 68 MB (the records beyond the limit kept), an import of
# a full file into a base of 200 MB, and the peak memory that "Save", "Add new" and
# "Delete" add, as a share of the file's size, on a base just short of full (2 MB) and on
# one of 68 MB; each figure is the median over rounds of fresh processes.
#   KEZ_BENCH_COMPARE=<bench_change of another build>  runs it in turn with this one, round
#                                                       by round, and shows its figures beside
#   KEZ_BENCH_CHANGE_ROUNDS=<n>                         rounds (5)
cmake --build "$build" --parallel --target bench_change >/dev/null
change_rounds=${KEZ_BENCH_CHANGE_ROUNDS:-5}
change_runs=("$build/bench/bench_change")
[ -n "${KEZ_BENCH_COMPARE:-}" ] && change_runs+=("$KEZ_BENCH_COMPARE")
change_out="$out/change"
mkdir -p "$change_out/bases"
echo "running bench_change (${#change_runs[@]} build(s), $change_rounds rounds) ..." >&2
"$build/bench/bench_change" make "$change_out/bases" 2>/dev/null
change_run() { # <build index> <key prefix> <bench_change arguments...>: "prefix/name value" lines
    local b=$1 prefix=$2
    shift 2
    if ! "${change_runs[$b]}" "$@" 2>>"$change_out/stderr" | sed "s|^|$prefix/|" >>"$change_out/figures.$b"; then
        echo "bench/report.sh: bench_change $* failed:" >&2
        tail -n 20 "$change_out/stderr" >&2
        exit 1
    fi
}
for ((round = 0; round < change_rounds; round++)); do
    for b in "${!change_runs[@]}"; do
        for size in 2MB 14MB 68MB; do
            change_run "$b" "load $size" load "$change_out/bases/$size/Mainbase.dat"
        done
        for base in change-2MB change-68MB 200MB; do
            rm -rf "$change_out/work"
            cp -r "$change_out/bases/$base" "$change_out/work"
            if [ "$base" = 200MB ]; then
                change_run "$b" "import 200MB" import "$change_out/work"
                continue
            fi
            for change in save add delete; do
                rm -rf "$change_out/work"
                cp -r "$change_out/bases/$base" "$change_out/work"
                change_run "$b" "$change ${base#change-}" change "$change" "$change_out/work"
            done
        done
    done
done
# The bases take some 350 MB: they go once measured.
rm -rf "$change_out/work" "$change_out/bases"
change_median() { # <build index> <key>
    awk -v k="$2" '{ v = $NF; $NF = ""; sub(/ $/, ""); if ($0 == k) print v }' "$change_out/figures.$1" |
        sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)] }'
}
change_line() { printf '%-52s %12s %12s\n' "$@"; }
{
    echo
    echo "Large bases: the read path and the memory of a change, medians of $change_rounds rounds of fresh processes,"
    echo "every file in the page cache"
    compared="-"
    [ ${#change_runs[@]} -gt 1 ] && compared="compared"
    change_line "" "this build" "$compared"
    for size in 2MB 14MB 68MB; do
        for kind in cold warm; do
            when="first in a fresh process"
            [ "$kind" = warm ] && when="later in that process"
            change_line "load of $size, $when (ms)" "$(num "$(change_median 0 "load $size/$kind")")" \
                "$([ ${#change_runs[@]} -gt 1 ] && num "$(change_median 1 "load $size/$kind")" || echo -)"
        done
    done
    for kind in wall cpu; do
        change_line "import of 32735 into 200MB, $kind (ms)" "$(num "$(change_median 0 "import 200MB/$kind")")" \
            "$([ ${#change_runs[@]} -gt 1 ] && num "$(change_median 1 "import 200MB/$kind")" || echo -)"
    done
    for base in 2MB 68MB; do
        for change in save add delete; do
            share() {
                local peak file
                peak=$(change_median "$1" "$change $base/peak")
                file=$(change_median "$1" "$change $base/file")
                awk -v p="$peak" -v f="$file" 'BEGIN { if (p == "" || f == "" || f == 0) print "-"; else printf "%.2f\n", p * 1024 / f }'
            }
            case $change in save) label='"Save"' ;; add) label='"Add new"' ;; *) label='"Delete"' ;; esac
            change_line "peak memory of $label / file size, $base" "$(share 0)" \
                "$([ ${#change_runs[@]} -gt 1 ] && share 1 || echo -)"
        done
    done
    echo "The peak: growth of the resident memory's peak over the change (the rewrite, the reload"
    echo "and the windows' work), divided by the size of the file before it."
} | tee -a "$out/report.txt"
