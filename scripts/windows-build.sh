#!/usr/bin/env bash
# Cross-builds the Windows programs (vireo.exe, vireo-asm.exe) with mingw-w64 into
# build-windows/ and checks them under wine, against the Linux build in build/:
#   scripts/windows-build.sh                 installs the missing packages first
#   scripts/windows-build.sh --if-installed  skips with status 77, saying why, where
#                                            mingw-w64 or wine is missing (scripts/test-all.sh
#                                            and `ctest -L windows` run it so)
# The checks: only system DLLs are imported; `--version` of both programs prints what the
# Linux build prints; without a console vireo.exe says why and ends with status 1; the
# assembler makes every example byte for byte as the Linux one does; every example runs
# headless with the Linux build's output, exit status and LOG.TXT, byte for byte; and in a
# tmux pane (wine's own text console) the main menu appears with the program's title, x then
# y leave with status 0, a program runs to its halt, after which a key leaves the run, and in
# slow mode a loaded program echoes typed keys and F5 and Esc act.
# Wine runs in a private prefix in a temporary folder (the first start creates it, which
# takes a while); nothing is left behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
phase() { printf '=== %s\n' "$*"; }
fail() {
    echo "windows-build: FAIL: $*" >&2
    exit 1
}
milliseconds() { echo $(($(date +%s%N) / 1000000)); }
# The time since `milliseconds` gave $1, as seconds with one decimal.
elapsed() {
    local ms=$(($(milliseconds) - $1))
    echo "$((ms / 1000)).$((ms % 1000 / 100)) s"
}
started=$(milliseconds)

if [ "${1:-}" = --if-installed ]; then
    missing=()
    command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || missing+=("mingw-w64 (x86_64-w64-mingw32-g++)")
    command -v wine >/dev/null 2>&1 || missing+=("wine")
    if [ ${#missing[@]} -gt 0 ]; then
        list=$(printf '%s, ' "${missing[@]}")
        phase "Windows build skipped: not installed: ${list%, } (scripts/install-deps.sh --windows)"
        exit 77
    fi
else
    phase "Checking the packages the Linux and the Windows builds need"
    scripts/install-deps.sh
    scripts/install-deps.sh --windows
fi

phase "Linux build: bringing build/ up to date (the programs and the examples to compare with)"
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_WERROR=ON >/dev/null
fi
cmake --build build -j "$jobs" --target vireo vireo-asm vireo_examples >/dev/null

phase "Windows build: configuring and building build-windows/ (mingw-w64, static)"
mark=$(milliseconds)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake --no-warn-unused-cli >/dev/null
cmake --build build-windows -j "$jobs"
echo "built in $(elapsed "$mark")"
exe=build-windows/vireo.exe
asm_exe=build-windows/vireo-asm.exe

phase "Imported DLLs: only those of Windows itself"
for program in "$exe" "$asm_exe"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | sort -u)
    foreign=$(grep -viE '^(kernel32|msvcrt|ucrtbase|user32|advapi32)\.dll$|^api-ms-win-' <<<"$dlls" || true)
    [ -z "$foreign" ] || fail "$program needs DLLs that Windows does not have: $foreign"
    echo "$program: $(tr '\n' ' ' <<<"$dlls")"
done

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
tmux_socket=vireo-windows-$$
cleanup() {
    tmux -L "$tmux_socket" kill-server 2>/dev/null || true
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

phase "Wine: creating a private prefix (the first start takes a while)"
mark=$(milliseconds)
mkdir -p "$WINEPREFIX"
wineserver -p  # one server for all the runs below (each start is then quick); cleanup ends it
wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wine could not start"; }
echo "wine $(wine --version) ready in $(elapsed "$mark")"

# Windows' C library ends the lines it writes to standard output with CR LF: compared
# without the CRs.
phase "Under wine: --version"
for pair in "$exe:build/vireo" "$asm_exe:build/vireo-asm"; do
    windows=$(wine "${pair%%:*}" --version | tr -d '\r')
    linux=$("${pair#*:}" --version)
    [ "$windows" = "$linux" ] || fail "${pair%%:*} --version printed \"$windows\", Linux \"$linux\""
    echo "${pair%%:*} --version: $windows"
done

phase "Under wine: without a console vireo.exe says why and ends with status 1"
status=0
wine "$exe" </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "exit status $status, expected 1"
tr -d '\r' <"$work/err" >"$work/err.txt"
grep -qx "Initialization error: Could not acquire enough handles" "$work/err.txt" &&
    grep -qx "GetStdHandle: standard input and standard output are not consoles" "$work/err.txt" ||
    fail "unexpected message: $(cat "$work/err.txt")"
echo "status 1: $(tr '\n' ' ' <"$work/err.txt")"

phase "Under wine: vireo-asm.exe makes the examples as the Linux build does"
mkdir -p "$work/examples"
for source in examples/*.asm; do
    name=$(basename "$source" .asm)
    wine "$asm_exe" "$source" -o "$work/examples/$name.ROM" -l >/dev/null
    cmp -s "$work/examples/$name.ROM" "build/examples/$name.ROM" || fail "$name.ROM differs"
    cmp -s "$work/examples/$name.lst" "build/examples/$name.lst" || fail "$name.lst differs"
    cmp -s "$work/examples/$name.sym" "build/examples/$name.sym" || fail "$name.sym differs"
    echo "$name.ROM, $name.sym and $name.lst: the same"
done

# Keys from a file: a file is always ready, so each key goes in at the same pass on both
# systems and even the logs agree. The echo example waits for keys forever: the cycle limit
# ends every run at the latest.
phase "Under wine: the examples run headless as on Linux (output, exit status, LOG.TXT)"
printf 'Typed under wine\r' >"$work/keys"
for rom in build/examples/*.ROM; do
    name=$(basename "$rom" .ROM)
    for system in linux windows; do
        mkdir -p "$work/$system-$name"
        program=$root/build/vireo
        [ "$system" = linux ] || program="wine $root/$exe"
        status=0
        (cd "$work/$system-$name" &&
            $program --headless --max-cycles 300000 --log "$root/$rom" <"$work/keys" >out) ||
            status=$?
        echo "$status" >"$work/$system-$name/status"
    done
    for file in out status LOG.TXT; do
        cmp -s "$work/linux-$name/$file" "$work/windows-$name/$file" ||
            fail "$name: $file differs from the Linux build's"
    done
    echo "$name: exit status $(cat "$work/linux-$name/status"), output $(wc -c <"$work/linux-$name/out") bytes, LOG.TXT $(wc -c <"$work/linux-$name/LOG.TXT") bytes: the same"
done

# From a pipe the keys go in when they arrive, so only the output is sure to agree.
build/vireo --headless --max-cycles 300000 build/examples/echo.ROM <"$work/keys" \
    >"$work/piped.linux" || true
cat "$work/keys" | wine "$exe" --headless --max-cycles 300000 build/examples/echo.ROM \
    >"$work/piped.windows" || true
grep -q "Typed under wine" "$work/piped.windows" || fail "echo did not echo the keys from a pipe"
cmp -s "$work/piped.linux" "$work/piped.windows" || fail "echo with keys from a pipe: the outputs differ"
echo "echo with keys from a pipe: the keys echoed, the same output"

# --- At a console: wine's own text console, in a tmux pane of 80x25 ---
if ! command -v tmux >/dev/null 2>&1; then
    phase "tmux is missing: the check at a console is skipped"
    echo "windows-build: passed in $(elapsed "$started")"
    exit 0
fi
pane_text() { tmux -L "$tmux_socket" capture-pane -p -t vireo; }
# Waits until the pane shows `text` (at most a minute); with -E, a line matching the
# extended regular expression `text`.
wait_for() {
    local how=-F
    if [ "$1" = -E ]; then
        how=-E
        shift
    fi
    local text=$1 deadline=$(($(milliseconds) + 60000))
    while ! pane_text | grep -q "$how" -- "$text"; do
        if [ "$(milliseconds)" -gt "$deadline" ]; then
            pane_text >&2
            fail "the console never showed \"$text\""
        fi
        sleep 0.2
    done
}
keys() { tmux -L "$tmux_socket" send-keys -t vireo "$@"; }
# Starts `wine vireo.exe ARGUMENTS...` in a fresh pane; the pane then shows its exit status.
start_console() {
    tmux -L "$tmux_socket" kill-session -t vireo 2>/dev/null || true
    tmux -L "$tmux_socket" new-session -d -s vireo -x 80 -y 25 -c "$root" \
        "wine $exe $*; echo \"vireo exit status \$?.\"; sleep 600"
}
leave_through_exit() {
    keys x
    wait_for "Are you sure you want to exit?"
    keys y
    wait_for "vireo exit status"
    pane_text | grep -qF "vireo exit status 0." || fail "$(pane_text | grep -F "vireo exit status")"
}

phase "At a console under wine: the main menu, then x and y"
mark=$(milliseconds)
start_console
wait_for "No file is currently loaded!"
wait_for "Waiting for user..."
# Light red (attribute 12 on black) as the terminal shows it: the console's colours arrive.
tmux -L "$tmux_socket" capture-pane -p -e -t vireo | grep -qF $'\e[91mNo file is currently' ||
    fail "the warning is not light red: $(tmux -L "$tmux_socket" capture-pane -p -e -t vireo | cat -v)"
title=$(tmux -L "$tmux_socket" display -p -t vireo '#{pane_title}')
[ "$title" = "$(build/vireo --version)" ] || fail "the console's title is \"$title\""
echo "main menu shown, in its colours, title \"$title\""
leave_through_exit
echo "x, y: exit status 0 ($(elapsed "$mark"))"

# Wine's text console reads the terminal only while a program waits for a key, not while
# it polls, so keys typed during a run at full speed reach the program only at its next key
# wait (a Windows console queues them): this run ends in a key wait of its own, and the next
# one is in slow mode, whose sleeps wait for keys.
phase "At a console under wine: a program runs, halts, and a key leaves the run"
mark=$(milliseconds)
start_console build/examples/hello.ROM
wait_for "Hello from the Vireo!"
wait_for "System halted."
keys z
wait_for "Select a function to continue."
! pane_text | grep -qF "No file is currently loaded!" || fail "the menu says no file is loaded"
leave_through_exit
echo "hello: greeting, halt, z, menu, x, y: exit status 0 ($(elapsed "$mark"))"

phase "At a console under wine: in slow mode a run takes keys (typed text, F5, Esc)"
version=$(build/vireo --version)  # its last word is the version
mark=$(milliseconds)
start_console
wait_for "No file is currently loaded!"
keys s
wait_for "Toggle slow mode"
keys 9
wait_for -E "Toggle slow mode +\[ENABLED\]"
keys r
wait_for "Select a function to continue."
keys c
wait_for "Do not include the file extension!"
keys -l build/examples/echo
keys Enter
wait_for "File loaded."
keys z
wait_for "Select a function to continue."
keys r
wait_for "Dusk Terminal v${version##* }"
keys -l "wine ok"
wait_for "wine ok"
keys F5
wait_for "Current CPU Status Display"
keys Escape
wait_for "Select a function to continue."
leave_through_exit
echo "slow mode, ROM loader, echo of typed keys, F5, Esc, x, y: as on Linux ($(elapsed "$mark"))"

echo "windows-build: passed in $(elapsed "$started")"
