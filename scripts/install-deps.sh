#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging Vireo need: those that
# are missing, and only those. Run as root it installs them itself; run as a normal user it
# uses sudo (without a password where sudo allows that, asking for one only at a terminal);
# where it may not install, it prints the one line to run and fails. `--list` prints the
# packages. `--windows` (first) works on the list of the Windows cross build instead, and
# `--web` on the list of the web build and its browser tests.
set -euo pipefail

packages=(
    cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev # build and tests
    tmux procps                                                      # real-terminal tests
    clang-format clang-tidy clang libclang-rt-14-dev                 # checks and fuzzers
    groff-base dpkg-dev                                              # man pages and the .deb
)
# The Windows cross build and its checks under wine (scripts/windows-build.sh), a list of its
# own: wine is large (about a gigabyte installed) and nothing else needs it.
windows_packages=(
    g++-mingw-w64-x86-64-win32 # the cross compiler; its win32 threads need no DLL beside
    wine wine64                # runs the Windows programs
    tmux                       # the check at a console
)
# The web build (scripts/web-build.sh) and its tests in a real browser, a list of its own
# too: Emscripten brings prebuilt libraries of about 750 MB (its compiler is Debian's
# clang-14, which the list above has already). Node.js and npm, which the page's packages
# (web/package.json) and the tests need, are the machine's own (npm ci installs xterm.js
# and playwright-core from the npm registry). Without their recommendations: a headless
# browser needs no printer dialogs, power or desktop services.
web_packages=(
    emscripten # the C++ compiler for WebAssembly (3.1.x), with binaryen and its LLVM
    node-acorn # the module emcc's JavaScript optimizer needs (found through NODE_PATH)
    chromium   # the browser the tests drive headless (playwright-core uses it, no download)
)
install_options=(-y -q)
case "${1:-}" in
--windows)
    packages=("${windows_packages[@]}")
    shift
    ;;
--web)
    packages=("${web_packages[@]}")
    install_options+=(--no-install-recommends)
    shift
    ;;
esac

# `dpkg -s` also succeeds for a package that was removed with its configuration kept, so
# only a status line ending in "ok installed" counts as present (held packages included).
installed() {
    local status line
    status=$(dpkg -s "$1" 2>/dev/null) || return 1
    while IFS= read -r line; do
        case $line in "Status: "*" ok installed") return 0 ;; esac
    done <<<"$status"
    return 1
}

if [ "${1:-}" = --list ]; then
    echo "${packages[*]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi

# Ends the script with the line that installs the missing packages, for someone who may.
refuse() {
    echo "install-deps: missing ${missing[*]}; $1" >&2
    echo "$2apt-get update && $2apt-get install ${missing[*]}" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        refuse "this user may not install them (there is no sudo). As root, run:" ""
    elif sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    elif [ -t 0 ]; then
        echo "install-deps: sudo asks for your password to install ${missing[*]}"
        as_root=(sudo)
    else
        refuse "sudo needs a password and there is no terminal to ask for it. Run:" "sudo "
    fi
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install "${install_options[@]}" "${missing[@]}"
