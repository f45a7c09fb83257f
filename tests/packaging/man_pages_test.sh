#!/usr/bin/env bash
# Checks the man pages: groff formats each without a single warning (for a terminal, as man
# shows it, and for its default device), vireo.1 names every option and shows every usage
# form `vireo --help` lists, and --help, vireo.1 and the README name the same exit statuses.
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
# The synopsis: each form of the usage `vireo --help` starts with, as man shows it.
synopsis=$(groff -man -Tascii -P-cbou "$source_dir/man/vireo.1" 2>/dev/null |
    sed -n '/^SYNOPSIS/,/^[A-Z]/p' | sed 's/^ *//; s/  */ /g')
while IFS= read -r form; do
    if ! grep -qxF -- "$form" <<<"$synopsis"; then
        echo "FAIL vireo.1's synopsis lacks '$form', which vireo --help shows"
        failed=1
    fi
done < <("$vireo" --help | sed -n '1,/^$/p' | sed 's/^Usage://; s/^ *//' | grep .)

# The exit statuses: --help names every one that vireo.1 (EXIT STATUS) and the README's
# table name, and vireo.1 every one that --help names.
help_statuses=$("$vireo" --help | sed -n '/Exit status:/,/^$/p' | grep -oE '\b[0-9]+\b' | sort -un)
man_statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' "$source_dir/man/vireo.1" |
    sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -un)
readme_statuses=$(sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' "$source_dir/README.md" | sort -un)
[ -n "$man_statuses" ] && [ -n "$readme_statuses" ] ||
    { echo "FAIL: no exit status found in vireo.1 or README.md"; failed=1; }
for status in $(printf '%s\n' $man_statuses $readme_statuses | sort -un); do
    if ! grep -qx "$status" <<<"$help_statuses"; then
        echo "FAIL vireo --help does not name exit status $status, which vireo.1 or README.md names"
        failed=1
    fi
done
for status in $help_statuses; do
    if ! grep -qx "$status" <<<"$man_statuses"; then
        echo "FAIL vireo.1 does not name exit status $status, which vireo --help names"
        failed=1
    fi
done

[ $failed -eq 0 ] && echo "man pages: groff finds nothing; vireo.1 has" "${options//$'\n'/ }" \
    "and the exit statuses" "${help_statuses//$'\n'/ }"
exit $failed
