# Cases of a script test side by side, sourced by the tests of this folder: each case runs in
# the background, its report kept in a file, so that a test of many cases takes about as
# long as its slowest one (each case starts a few processes, and on a busy machine a
# process takes a good part of a second).
#   run_case NAME COMMAND [ARG...]   runs COMMAND in the background, its output kept;
#                                    COMMAND fails (status other than 0) when the case does
#   skip_case NAME REASON            a case left out, reported as such
#   report_cases                     waits for every case, prints the reports in the order
#                                    of the cases, and fails when one of them failed
# CASES_DIR, a folder of the test's own, holds the reports.
case_names=()
case_pids=()

run_case() {
    local name=$1
    shift
    case_names+=("$name")
    "$@" >"$CASES_DIR/$name.report" 2>&1 &
    case_pids+=($!)
}

skip_case() {
    case_names+=("$1")
    case_pids+=("")
    echo "skip $1: $2" >"$CASES_DIR/$1.report"
}

report_cases() {
    local i line failed=0
    for i in "${!case_names[@]}"; do
        [ -z "${case_pids[$i]}" ] || wait "${case_pids[$i]}" || failed=1
        while IFS= read -r line; do echo "$line"; done <"$CASES_DIR/${case_names[$i]}.report"
    done
    return "$failed"
}
