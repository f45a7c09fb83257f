#!/usr/bin/env bash
# Checks scripts/check-floors.sh on small source trees made for each case: the includes it
# lets pass, the ones it reports and how, folders without a floor, and the exceptions.
# Usage: check_floors_test.sh SCRIPT
set -uo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
CASES_DIR=$work
source "$(dirname "$0")/cases.sh"

# Every case starts from this tree, which keeps the floors: "FILE INCLUDED" each, one
# #include line appended to FILE per entry (FILE and INCLUDED relative to src/; <INCLUDED>
# for a system header).
base=(
    "common/settings.h common/identity.h"
    "core/machine.h common/settings.h"
    "console/console.h common/settings.h"
    "console/screen.cpp console/console.h"
    "console/decoder.cpp core/machine.h" # core and console share a floor; only core looks away
    "platform/posix/terminal.cpp console/console.h"
    "platform/posix/terminal.cpp terminal.h" # beside the file
    "platform/posix/terminal.cpp <termios.h>"
    "platform/windows/console.cpp <windows.h>"
    "frontend/run.cpp <csignal>" # standard C++, not the system's own
    "platform/web/page.cpp platform/posix/terminal.h"
    "terminal/device.cpp core/machine.h"
    "disasm/disasm.h core/machine.h"
    "asm/assembler.cpp asm/assembler.h"
    "filetools/monitor.cpp disasm/disasm.h"
    "setup/setup.cpp console/console.h"
    "frontend/run.cpp terminal/device.h"
    "frontend/run.cpp filetools/monitor.h"
    "frontend/run.cpp setup/setup.h"
    "main.cpp frontend/run.h"
    "main.cpp platform/posix/terminal.h"
    "asm_main.cpp asm/assembler.h"
)
base_includes=$((${#base[@]} + 1)) # and one in angle brackets, added below

# make_tree DIR ENTRY...: the base tree and the entries under DIR/src, each included header
# there too. Lines that only look like includes are added, which the check must pass over.
# (Builtins only, apart from one mkdir: a process per file would take seconds on a busy
# machine.)
make_tree() {
    local dir=$1 entry file included folders=()
    shift
    for entry in "${base[@]}" "$@"; do
        file=${entry%% *}
        included=${entry#* }
        [[ $file == */* ]] && folders+=("$dir/src/${file%/*}")
        [[ $included == */* && $included != ../* && $included != \<* ]] &&
            folders+=("$dir/src/${included%/*}")
    done
    mkdir -p "$dir/src" "${folders[@]}"
    for entry in "${base[@]}" "$@"; do
        file=${entry%% *}
        included=${entry#* }
        if [[ $included == \<* ]]; then
            echo "#include $included" >>"$dir/src/$file"
        else
            echo "#include \"$included\"" >>"$dir/src/$file"
            [[ $included == */* && $included != ../* ]] && : >>"$dir/src/$included"
        fi
    done
    printf '%s\n' '// #include "frontend/run.h" in a comment' '#include <frontend/run.h>' \
        >>"$dir/src/core/machine.h"
}

# check NAME WANT-STATUS WANT-OUTPUT [ENTRY... [-- EXCEPTION...]]
# The cases run side by side (cases.sh), each in a tree of its own.
check() {
    run_case "$1" check_case "$@"
}
check_case() {
    local name=$1 want_status=$2 want_output=$3
    shift 3
    local entries=() exceptions=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        entries+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    exceptions=("$@")
    local dir=$work/$name
    make_tree "$dir" ${entries[@]+"${entries[@]}"}
    local output status
    output=$(cd "$dir" && bash "$script" src ${exceptions[@]+"${exceptions[@]}"} 2>&1)
    status=$?
    if [ "$status" != "$want_status" ] || [ "$output" != "$want_output" ]; then
        echo "FAIL $name: status $status (wanted $want_status), output:"
        echo "$output"
        echo "--- wanted:"
        echo "$want_output"
        return 1
    else
        echo "ok   $name"
    fi
}

one_problem="check-floors: 1 problem (the floors and the known exceptions: scripts/check-floors.sh)"

check clean_tree 0 "check-floors: all $base_includes includes on their floors"
check lower_floors_pass 0 "check-floors: all $((base_includes + 3)) includes on their floors" \
    "setup/dialogs.cpp disasm/disasm.h" "frontend/views.cpp frontend/run.h" \
    "terminal/draw.cpp core/machine.h"

check terminal_above_its_floor 1 \
    "src/terminal/bad.cpp:1: \"frontend/run.h\" is on floor 4 (frontend/), above this file's floor 3 (terminal/)
$one_problem" \
    "terminal/bad.cpp frontend/run.h"
check console_includes_a_backend 1 \
    "src/console/bad.h:1: \"platform/posix/terminal.h\" is on floor 3 (platform/posix/), above this file's floor 2 (console/)
$one_problem" \
    "console/bad.h platform/posix/terminal.h"
check common_includes_core 1 \
    "src/common/bad.h:1: \"core/machine.h\" is on floor 2 (core/), above this file's floor 1 (common/)
$one_problem" \
    "common/bad.h core/machine.h"
check frontend_includes_main 1 \
    "src/frontend/bad.cpp:1: \"main.h\" is on floor 5 (./), above this file's floor 4 (frontend/)
$one_problem" \
    "frontend/bad.cpp main.h"
check core_includes_console 1 \
    "src/core/bad.cpp:1: \"console/console.h\": core/ must not include console/
$one_problem" \
    "core/bad.cpp console/console.h"
check terminal_includes_console 1 \
    "src/terminal/bad.cpp:1: \"console/console.h\": terminal/ must not include console/
$one_problem" \
    "terminal/bad.cpp console/console.h"
check every_problem_is_listed 1 \
    "src/core/bad.cpp:1: \"console/console.h\": core/ must not include console/
src/core/bad.cpp:2: \"terminal/device.h\" is on floor 3 (terminal/), above this file's floor 2 (core/)
src/disasm/bad.cpp:1: \"setup/setup.h\" is on floor 4 (setup/), above this file's floor 3 (disasm/)
check-floors: 3 problems (the floors and the known exceptions: scripts/check-floors.sh)" \
    "core/bad.cpp console/console.h" "core/bad.cpp terminal/device.h" \
    "disasm/bad.cpp setup/setup.h"

check folder_without_a_floor 1 \
    "src/debugger/breaks.cpp:1: debugger/ has no floor: give it one in scripts/check-floors.sh
src/frontend/bad.cpp:1: \"debugger/breaks.h\": debugger/ has no floor: give it one in scripts/check-floors.sh
check-floors: 2 problems (the floors and the known exceptions: scripts/check-floors.sh)" \
    "debugger/breaks.cpp core/machine.h" "frontend/bad.cpp debugger/breaks.h"
check outside_the_source_folder 1 \
    "src/frontend/bad.cpp:1: \"../tests/support/fixture.h\" is outside the source folder
$one_problem" \
    "frontend/bad.cpp ../tests/support/fixture.h"

check system_header_in_the_front_end 1 \
    "src/frontend/bad.cpp:1: <unistd.h> is the system's: only the platform folders include it
$one_problem" \
    "frontend/bad.cpp <unistd.h>"
check system_header_in_the_core 1 \
    "src/core/bad.cpp:1: <sys/stat.h> is the system's: only the platform folders include it
$one_problem" \
    "core/bad.cpp <sys/stat.h>"

check known_exception_passes 0 "check-floors: all $((base_includes + 1)) includes on their floors" \
    "terminal/bad.cpp frontend/run.h" -- "terminal/bad.cpp frontend/run.h"
check mended_exception_is_to_be_removed 1 \
    "src/terminal/device.cpp: \"console/console.h\" no longer breaks a rule: remove it from the known exceptions
$one_problem" \
    -- "terminal/device.cpp console/console.h"
check known_system_header_exception 1 \
    "src/console/screen.cpp: <poll.h> no longer breaks a rule: remove it from the known exceptions
$one_problem" \
    "frontend/bad.cpp <unistd.h>" -- "frontend/bad.cpp <unistd.h>" "console/screen.cpp <poll.h>"

report_cases
