#!/usr/bin/env bash
# Checks what scripts/install-deps.sh decides: which packages it installs, how (as root,
# through sudo, or not at all), and what it says when it may not. Fake dpkg, apt-get, id and
# sudo on PATH stand in for the real ones; apt-get and sudo record their arguments.
# Usage: install_deps_test.sh SCRIPT
set -uo pipefail
script=$1
bash_path=$(type -P bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
CASES_DIR=$work
source "$(dirname "$0")/cases.sh"
read -r -a all <<<"$(bash "$script" --list)"

# The fakes read their parts from the environment: FAKE_INSTALLED, FAKE_HELD and
# FAKE_REMOVED (packages in each dpkg state), FAKE_UID, FAKE_SUDO (nopasswd or password),
# FAKE_APT_FAIL, and CALLS, the file that records the calls. Two folders of them, made once
# for every case (a process per file and case would take seconds on a busy machine): with
# sudo and without.
make_tools() {
    local bin=$1 with_sudo=$2 tool
    mkdir -p "$bin"
    cat >"$bin/dpkg" <<'EOF'
#!/bin/sh
[ "$1" = -s ] || exit 2
status=
case " $FAKE_INSTALLED " in *" $2 "*) status="install ok installed" ;; esac
case " $FAKE_HELD " in *" $2 "*) status="hold ok installed" ;; esac
case " $FAKE_REMOVED " in *" $2 "*) status="deinstall ok config-files" ;; esac
if [ -z "$status" ]; then
    echo "dpkg-query: package '$2' is not installed and no information is available" >&2
    exit 1
fi
printf 'Package: %s\nStatus: %s\nPriority: optional\n' "$2" "$status"
EOF
    cat >"$bin/apt-get" <<'EOF'
#!/bin/sh
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND apt-get $*" >>"$CALLS"
if [ "$1" = install ] && [ -n "$FAKE_APT_FAIL" ]; then exit 100; fi
EOF
    cat >"$bin/id" <<'EOF'
#!/bin/sh
[ "$1" = -u ] && echo "$FAKE_UID"
EOF
    if [ "$with_sudo" = yes ]; then
        cat >"$bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$CALLS"
if [ "$1" = -n ]; then
    shift
    if [ "$FAKE_SUDO" != nopasswd ]; then echo "sudo: a password is required" >&2; exit 1; fi
fi
exec "$@"
EOF
    fi
    chmod +x "$bin"/*
    for tool in env true; do ln -s "$(type -P "$tool")" "$bin/$tool"; done
}
make_tools "$work/with-sudo" yes
make_tools "$work/without-sudo" no

# check NAME EXPECTED-STATUS EXPECTED-OUTPUT-LINE EXPECTED-CALLS [VAR=VALUE...]
# Runs the script with the fakes in one of three ways chosen by the variables RUN_AS
# (plain, or tty for a terminal on standard input) and SUDO (yes or no); OPTION, when set,
# is the script's argument. The cases run side by side (cases.sh).
check() {
    run_case "$1" check_case "$@"
}
check_case() {
    local name=$1 want_status=$2 want_line=$3 want_calls=$4
    shift 4
    local bin=$work/without-sudo calls_file=$work/$name.calls
    [ "${SUDO:-yes}" = yes ] && bin=$work/with-sudo
    : >"$calls_file"
    local environment=(PATH="$bin" CALLS="$calls_file" FAKE_UID=0 FAKE_INSTALLED="${all[*]}"
        FAKE_HELD= FAKE_REMOVED= FAKE_SUDO=nopasswd FAKE_APT_FAIL= "$@")
    local output status
    if [ "${RUN_AS:-plain}" = tty ]; then
        output=$(env -i "${environment[@]}" "$(type -P script)" -qec \
            "'$bash_path' '$script'" /dev/null </dev/null 2>&1)
    else
        output=$(env -i "${environment[@]}" "$bash_path" "$script" ${OPTION:+"$OPTION"} \
            </dev/null 2>&1)
    fi
    status=$?
    output=${output//$'\r'/}
    local calls
    calls=$(<"$calls_file")
    local problems=()
    [ "$status" = "$want_status" ] || problems+=("exit status $status, expected $want_status")
    [[ $'\n'$output$'\n' == *$'\n'"$want_line"$'\n'* ]] || problems+=("no line \"$want_line\"")
    [ "$calls" = "$want_calls" ] || problems+=("calls were:
${calls:-(none)}
expected:
${want_calls:-(none)}")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        printf '  %s\n' "${problems[@]}"
        echo "  output:"
        printf '    %s\n' "${output//$'\n'/$'\n'    }"
        return 1
    fi
}

# All installed except the packages named.
all_but() {
    local package skip result=()
    for package in "${all[@]}"; do
        for skip in "$@"; do [ "$package" = "$skip" ] && continue 2; done
        result+=("$package")
    done
    echo "${result[*]}"
}

update='DEBIAN_FRONTEND=noninteractive apt-get update -q'
install='DEBIAN_FRONTEND=noninteractive apt-get install -y -q'

check all-present-as-root 0 "install-deps: all ${#all[@]} packages are installed" ""

SUDO=no check all-present-as-user-without-sudo 0 \
    "install-deps: all ${#all[@]} packages are installed" "" FAKE_UID=1000

# Held packages count as installed; one removed with its configuration kept does not. The
# missing ones are installed in the order of the list, after one update.
check missing-as-root 0 "install-deps: installing tmux clang groff-base" \
    "$update
$install tmux clang groff-base" \
    FAKE_INSTALLED="$(all_but tmux procps clang groff-base)" FAKE_HELD=procps \
    FAKE_REMOVED=groff-base

check missing-as-user-with-sudo 0 "install-deps: installing cmake" \
    "sudo -n true
sudo -n env $update
$update
sudo -n env $install cmake
$install cmake" \
    FAKE_UID=1000 FAKE_INSTALLED="$(all_but cmake)"

check missing-as-user-sudo-needs-password 1 \
    "sudo apt-get update && sudo apt-get install cmake tmux" "sudo -n true" \
    FAKE_UID=1000 FAKE_SUDO=password FAKE_INSTALLED="$(all_but cmake tmux)"

SUDO=no check missing-as-user-without-sudo 1 "apt-get update && apt-get install cmake" "" \
    FAKE_UID=1000 FAKE_INSTALLED="$(all_but cmake)"

# The Windows cross build's list is one of its own: only its packages are looked at.
OPTION=--windows check windows-list-alone 0 \
    "install-deps: installing g++-mingw-w64-x86-64-win32 wine64" \
    "$update
$install g++-mingw-w64-x86-64-win32 wine64" \
    FAKE_INSTALLED="wine tmux"

# So is the web build's, installed without the packages' recommendations (the browser's
# bring a desktop's services).
OPTION=--web check web-list-alone 0 "install-deps: installing emscripten chromium" \
    "$update
$install --no-install-recommends emscripten chromium" \
    FAKE_INSTALLED="node-acorn"

check install-fails 100 "install-deps: installing clang" "$update
$install clang" \
    FAKE_INSTALLED="$(all_but clang)" FAKE_APT_FAIL=yes

if command -v script >/dev/null 2>&1; then
    RUN_AS="tty" check missing-as-user-at-a-terminal 0 \
        "install-deps: sudo asks for your password to install cmake" \
        "sudo -n true
sudo env $update
$update
sudo env $install cmake
$install cmake" \
        FAKE_UID=1000 FAKE_SUDO=password FAKE_INSTALLED="$(all_but cmake)"
else
    skip_case missing-as-user-at-a-terminal "script(1) is not installed"
fi

report_cases
