# Shared by tools/run and tools/test: installs what the project needs on Debian 12.
# Sourced, not run.

DRAVOLIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build and the tests need.
DRAVOLIN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
    qt6-base-dev qt6-svg-dev fonts-wine help2man
    locales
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

# The libFuzzer targets of the fuzz preset; each has a seed corpus in fuzz/corpus/<target>/
# and a dictionary fuzz/<target>.dict.
DRAVOLIN_FUZZERS=(field_text_fuzzer cli_fuzzer engine_fuzzer exact_fuzzer)

# run_fuzzers <seconds> <folder>: runs each fuzzer for that long on its corpus in <folder>,
# seeded from the repository's (which stays as it is). Stops at the first failure, whose
# input is kept in <folder>.
run_fuzzers() {
    local seconds=$1 work=$2 target log symbolize=
    mkdir -p "$work"
    # Stack traces name their functions through llvm-symbolizer, or else addr2line.
    if ! command -v llvm-symbolizer >/dev/null; then
        symbolize="allow_addr2line=1:external_symbolizer_path=$(command -v addr2line)"
    fi
    for target in "${DRAVOLIN_FUZZERS[@]}"; do
        cp -rT "$DRAVOLIN_ROOT/fuzz/corpus/$target" "$work/$target"
        log=$work/$target.log
        say "fuzzing $target for ${seconds}s"
        if ! ASAN_OPTIONS=$symbolize UBSAN_OPTIONS=print_stacktrace=1:$symbolize \
            "$DRAVOLIN_ROOT/build/fuzz/fuzz/$target" "$work/$target" \
            -dict="$DRAVOLIN_ROOT/fuzz/$target.dict" -max_total_time="$seconds" -timeout=25 \
            -artifact_prefix="$work/$target-" -print_final_stats=1 >"$log" 2>&1; then
            tail -n 60 "$log" >&2
            say "$target failed: its input is saved as $work/$target-*, the whole log is $log"
            return 1
        fi
        awk -v target="$target" '/^stat::number_of_executed_units/ { runs = $2 }
            /^stat::average_exec_per_sec/ { rate = $2 }
            END { printf "%s: %d runs, %d per second\n", target, runs, rate }' "$log" >&2
    done
}
