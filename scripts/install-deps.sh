#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging Vireo need: those that
# are missing, and only those. Run as root it installs them itself; run as a normal user it
# uses sudo (without a password where sudo allows that, asking for one only at a terminal);
# where it may not install, it prints the one line to run and fails. `--list` prints the
# packages. `--windows` (first) works on the list of the Windows cross build instead.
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
if [ "${1:-}" = --windows ]; then
    packages=("${windows_packages[@]}")
    shift
fi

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
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
