# Shared by tools/run, tools/test and tools/fuzz: installs what the project needs on Debian 12,
# builds, and runs the fuzzers.
# Sourced, not run.

DRAVOLIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build and the tests need.
DRAVOLIN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
    qt6-base-dev qt6-svg-dev fonts-wine help2man
    locales ccache clang-format
    clang-15 libfuzzer-15-dev
)

say() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; }

# Runs a command as root: directly, or through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        say "need root to run '$*', and sudo is not available; install it or run as root"
        return 1
    fi
}

ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        say "missing packages: ${missing[*]}; apt-get is not available to install them"
        return 1
    fi
    say "installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null ||
        { say "could not install: ${missing[*]}"; return 1; }
}

# The comma-decimal locale that the locale test runs under.
ensure_locale() {
    local name=$1 lang=${1%%.*}
    if locale -a 2>/dev/null | grep -qix "${lang}.utf8"; then return 0; fi
    say "generating locale $name"
    as_root localedef -i "$lang" -f UTF-8 "$name" ||
        { say "could not generate locale $name"; return 1; }
}

# configure_and_build <preset>
configure_and_build() {
    cmake --preset "$1" -S "$DRAVOLIN_ROOT" >/dev/null &&
        cmake --build --preset "$1"
}

# Where the sanitizer build, which also holds the fuzzers, is kept.
DRAVOLIN_SANITIZE=$DRAVOLIN_ROOT/build/sanitize

# The libFuzzer targets of the sanitize preset; each has a seed corpus in fuzz/corpus/<target>/
# and a dictionary fuzz/<target>.dict.
DRAVOLIN_FUZZERS=(field_text_fuzzer cli_fuzzer engine_fuzzer exact_fuzzer slot_fuzzer game_file_fuzzer)

# What tools/test asks of each fuzzer after its corpus: this many inputs in all, mutated from
# this seed, about 25 s apiece on two cores.
DRAVOLIN_FUZZ_SEED=1
declare -A DRAVOLIN_FUZZ_RUNS=(
    [field_text_fuzzer]=700000
    [cli_fuzzer]=32000
    [engine_fuzzer]=44000
    [exact_fuzzer]=33000
    [slot_fuzzer]=300000
    [game_file_fuzzer]=300000
)

# Where a fuzzer's failing input is kept: build/sanitize/fuzz/failures/<target>/.
DRAVOLIN_FUZZ_FAILURES=$DRAVOLIN_SANITIZE/fuzz/failures

# The time now, in microseconds; bash writes EPOCHREALTIME with the locale's decimal sign.
# Checks every tracked C++ source against .clang-format; lists what differs.
check_format() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t)); }

# since <microseconds>: how long ago that was, as "12.3 s".
since() {
    local tenths=$((($(now_us) - $1) / 100000))
    echo "$((tenths / 10)).$((tenths % 10)) s"
}

# Stack traces name their functions: through llvm-symbolizer, given by its path, which the
# sanitizers do not always find themselves; or else addr2line.
fuzz_sanitizer_options() {
    local symbolizer
    if symbolizer=$(command -v llvm-symbolizer); then
        symbolizer="external_symbolizer_path=$symbolizer"
    else
        symbolizer="allow_addr2line=1:external_symbolizer_path=$(command -v addr2line)"
    fi
    export ASAN_OPTIONS=$symbolizer UBSAN_OPTIONS=print_stacktrace=1:$symbolizer
}

# fuzz_one <target> <log> <libFuzzer arguments…>: one run of a fuzzer with its dictionary,
# under the command in the caller's array `launch`, if any; prints its figures and how long
# it took, or, when it fails, the end of its log and where its input is kept.
fuzz_one() {
    local target=$1 log=$2 start failures=$DRAVOLIN_FUZZ_FAILURES/$1 input
    shift 2
    start=$(now_us)
    mkdir -p "$failures"
    if ! "${launch[@]}" "$DRAVOLIN_SANITIZE/fuzz/$target" "$@" -dict="$DRAVOLIN_ROOT/fuzz/$target.dict" \
        -timeout=25 -artifact_prefix="$failures/" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        say "$target failed after $(since "$start"); the whole log is $log"
        say "its input is kept as ${input:-a file in $failures/}; replay it with" \
            "build/sanitize/fuzz/$target ${input:-<file>}, and once the fault is fixed, add it to" \
            "fuzz/corpus/$target/ under a name that says what it does"
        return 1
    fi
    awk -v target="$target" -v took="$(since "$start")" '
        /^#[0-9]+[ \t]+DONE/ { for (i = 1; i < NF; ++i) {
                       if ($i == "cov:") edges = $(i + 1)
                       if ($i == "ft:") features = $(i + 1)
                       if ($i == "corp:") { split($(i + 1), c, "/"); kept = c[1] } } }
        /^stat::number_of_executed_units/ { runs = $2 }
        END { printf "%s: %d runs, %d edges, %d features, a corpus of %d; %s\n",
                     target, runs, edges, features, kept, took }' "$log" >&2
}

# fuzz_seeded <folder>: each fuzzer on its committed corpus and then on inputs mutated from
# DRAVOLIN_FUZZ_SEED, DRAVOLIN_FUZZ_RUNS of them in all: the same inputs every time, so a
# commit passes or fails alike and prints the same figures. What a fuzzer keeps, and its
# log, go to <folder>, emptied first.
fuzz_seeded() {
    local work=$1 target runs start
    # Same inputs, same coverage: nothing timed, no reread of the folder, no allocator purge,
    # and no address space randomisation, as addresses reach both coverage and mutations.
    local launch=(setarch "$(uname -m)" -R)
    if ! "${launch[@]}" true 2>/dev/null; then
        say "cannot turn address space randomisation off here: the figures may differ from run to run"
        launch=()
    fi
    fuzz_sanitizer_options
    start=$(now_us)
    for target in "${DRAVOLIN_FUZZERS[@]}"; do
        runs=${DRAVOLIN_FUZZ_RUNS[$target]}
        rm -rf "${work:?}/$target"
        mkdir -p "$work/$target"
        say "fuzzing $target: $runs runs from seed $DRAVOLIN_FUZZ_SEED"
        fuzz_one "$target" "$work/$target.log" "$work/$target" \
            "$DRAVOLIN_ROOT/fuzz/corpus/$target" -seed="$DRAVOLIN_FUZZ_SEED" -runs="$runs" \
            -reload=0 -purge_allocator_interval=-1 || return 1
    done
    say "fuzzed from a fixed seed in $(since "$start")"
}

# fuzz_for <seconds> <folder>: each fuzzer for that long from a fresh seed, on its committed
# corpus and on what earlier sessions kept in <folder>/<target>/, which grows.
fuzz_for() {
    local seconds=$1 work=$2 target start launch=()
    fuzz_sanitizer_options
    start=$(now_us)
    for target in "${DRAVOLIN_FUZZERS[@]}"; do
        mkdir -p "$work/$target"
        say "fuzzing $target for ${seconds}s"
        fuzz_one "$target" "$work/$target.log" "$work/$target" "$DRAVOLIN_ROOT/fuzz/corpus/$target" \
            -max_total_time="$seconds" || return 1
    done
    say "fuzzed in $(since "$start")"
}
