#!/usr/bin/env bash
# Checks that every #include in the sources stays on its floor, so that the layers depend
# one way only (the core never on the console, the console never on the front end):
# - a file may include headers of its own floor or a lower one, never of a higher one;
# - some folders of one floor stay apart (the core knows nothing of the console);
# - the operating system's own headers (POSIX, Win32, Emscripten) appear only in the
#   platform folders;
# - a folder without a floor fails the check until it is given one below.
#   scripts/check-floors.sh                checks src/ of this repository, with the known
#                                          exceptions listed below
#   scripts/check-floors.sh FOLDER [EXCEPTION...]
#                                          checks FOLDER as a source tree, with the
#                                          exceptions given instead ("FILE INCLUDED" each)
# Prints each include that breaks a rule, as FILE:LINE, and exits with 1 if there is one.
set -euo pipefail

# The floor of each folder under the source folder ("." is the folder itself, where the
# programs' main files are), set in `floor` (empty for a folder that has none).
# platform/* is every backend folder: platform/posix, platform/windows, platform/web and any
# later one.
floor_of() {
    case $1 in
        common) floor=1 ;;
        core | console) floor=2 ;;
        platform/* | terminal | disasm | asm) floor=3 ;;
        frontend | filetools | setup) floor=4 ;;
        .) floor=5 ;;
        *) floor= ;;
    esac
}

# Folders of one floor that must not include each other's headers: "FROM TO" each.
apart=(
    "core console" # the machine knows nothing of the console, files or clocks
    "terminal console" # the terminal device reports changes and bells; the views draw them
)

# The operating system's headers, and the files that may include them (patterns of paths
# relative to the source folder): the platform folders, which hold the backends and the
# system parts of common's platform I/O module.
is_system_header() {
    case $1 in
        unistd.h | fcntl.h | termios.h | poll.h | signal.h | pthread.h | dirent.h | sys/*) ;;
        windows.h | io.h | conio.h | winsock2.h | emscripten.h | emscripten/*) ;;
        *) return 1 ;;
    esac
}
system_header_places=(
    "platform/*"
)

# ---- KNOWN EXCEPTIONS ----------------------------------------------------------------------
# Includes that break a rule today and that a planned change of the layout removes:
# "FILE INCLUDED" each (FILE relative to src/; <INCLUDED> for the system's headers), under a
# comment naming that change. The change that mends one removes its line: a line whose
# include is gone, or no longer breaks a rule, fails the check.
known_exceptions=(
    # None today.
)
# --------------------------------------------------------------------------------------------

if [ $# -eq 0 ]; then
    source_dir=$(cd "$(dirname "$0")/.." && pwd)/src
    shown=src
    exceptions=(${known_exceptions[@]+"${known_exceptions[@]}"})
else
    source_dir=${1%/}
    shown=$source_dir
    shift
    exceptions=("$@")
fi
[ -d "$source_dir" ] || { echo "check-floors: no folder $source_dir" >&2; exit 2; }
declare -A exception_used=()
for exception in ${exceptions[@]+"${exceptions[@]}"}; do exception_used[$exception]=no; done

problems=0
includes=0
report() {
    echo "$shown/$1: $2"
    problems=$((problems + 1))
}
# The folder of a file, both relative to the source folder, set in `folder`. (Nothing in
# the loop below starts a process per include: on a busy machine that takes seconds.)
folder_of() {
    case $1 in
        */*) folder=${1%/*} ;;
        *) folder=. ;;
    esac
}
# The problem with a quoted include of `included` in `file`, set in `problem` (empty if
# none).
check_quoted() {
    local file=$1 included=$2 target from to from_floor to_floor pair
    problem=
    folder_of "$file"
    from=$folder
    # A quoted include is looked for beside the file first, then on the include path (the
    # source folder).
    target=$included
    if [ "$from" != . ] && [ -e "$source_dir/$from/$included" ]; then target=$from/$included; fi
    case $target in
        ../* | */../* | */..) target=$(realpath -m --relative-to="$source_dir" "$source_dir/$target") ;;
    esac
    case $target in
        ../* | ..)
            problem="\"$included\" is outside the source folder"
            return ;;
    esac
    folder_of "$target"
    to=$folder
    floor_of "$from"
    from_floor=$floor
    floor_of "$to"
    to_floor=$floor
    if [ -z "$from_floor" ]; then
        problem="$from/ has no floor: give it one in scripts/check-floors.sh"
    elif [ -z "$to_floor" ]; then
        problem="\"$included\": $to/ has no floor: give it one in scripts/check-floors.sh"
    elif [ "$to_floor" -gt "$from_floor" ]; then
        problem="\"$included\" is on floor $to_floor ($to/), above this file's floor $from_floor ($from/)"
    else
        for pair in "${apart[@]}"; do
            if [ "$pair" = "$from $to" ]; then problem="\"$included\": $from/ must not include $to/"; fi
        done
    fi
}
# The problem with a system include of `included` in `file`, set in `problem`.
check_system() {
    local file=$1 included=$2 place
    problem=
    is_system_header "$included" || return 0
    for place in "${system_header_places[@]}"; do
        # shellcheck disable=SC2053 # the place is a pattern
        [[ $file == $place ]] && return 0
    done
    problem="<$included> is the system's: only the platform folders include it"
}

while IFS= read -r match; do
    file=${match#"$source_dir"/}
    file=${file%%:*}
    rest=${match#"$source_dir/$file":}
    line=${rest%%:*}
    directive=${rest#*include}
    directive=${directive#"${directive%%[\"<]*}"}
    includes=$((includes + 1))
    if [[ $directive == \"* ]]; then
        included=${directive#\"}
        included=${included%%\"*}
        check_quoted "$file" "$included"
        key="$file $included"
    else
        included=${directive#<}
        included=${included%%>*}
        check_system "$file" "$included"
        key="$file <$included>"
    fi
    [ -n "$problem" ] || continue
    if [ -n "${exception_used[$key]+set}" ]; then
        exception_used[$key]=yes
    else
        report "$file:$line" "$problem"
    fi
done < <(grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)' "$source_dir" |
    sort -t: -k1,1 -k2,2n)

# An exception whose include is gone, or no longer breaks a rule, is a line to remove.
for exception in ${exceptions[@]+"${exceptions[@]}"}; do
    if [ "${exception_used[$exception]}" = no ]; then
        included=${exception#* }
        [[ $included == \<* ]] || included="\"$included\""
        report "${exception%% *}" "$included no longer breaks a rule: remove it from the known exceptions"
    fi
done

if [ "$problems" -gt 0 ]; then
    [ "$problems" -eq 1 ] && what="1 problem" || what="$problems problems"
    echo "check-floors: $what (the floors and the known exceptions: scripts/check-floors.sh)"
    exit 1
fi
echo "check-floors: all $includes includes on their floors"
