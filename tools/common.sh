# Shared by tools/run and tools/test: installs what the project needs on Debian 12.
# Sourced, not run.

DRAVOLIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build and the tests need.
DRAVOLIN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
    qt6-base-dev qt6-svg-dev fonts-wine help2man
    locales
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
