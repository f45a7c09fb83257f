#!/usr/bin/env bash
# Checks the man pages: groff formats each without a single warning (for a terminal, as man
# shows it, and for its default device), and vireo.1 names every option `vireo --help` lists.
# Usage: man_pages_test.sh SOURCE-DIR VIREO-BINARY
set -uo pipefail
source_dir=$1
vireo=$2
if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed: the man pages are not checked (apt-get install groff-base)"
    exit 77
fi
failed=0
for page in "$source_dir"/man/*.1; do
    for device in utf8 ps; do
        if ! warnings=$(groff -ww -z -man -T"$device" "$page" 2>&1) || [ -n "$warnings" ]; then
            echo "FAIL ${page##*/} (groff -T$device):"
            echo "$warnings"
            failed=1
        fi
    done
done

options=$("$vireo" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "FAIL: vireo --help lists no option"; failed=1; }
for option in $options; do
    if ! grep -qF -- "${option//-/\\-}" "$source_dir/man/vireo.1"; then
        echo "FAIL vireo.1 does not describe $option, which vireo --help lists"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "man pages: groff finds nothing; vireo.1 has" "${options//$'\n'/ }"
exit $failed
