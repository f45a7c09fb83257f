#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what lands
# there: the programs (which run from there), the man pages, the README, the assembler's
# guide and the examples.
# Usage: install_test.sh SOURCE-DIR BUILD-DIR
set -uo pipefail
source_dir=$1
build_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    exit 1
fi

programs=(vireo)
[ -x "$build_dir/vireo-asm" ] && programs+=(vireo-asm)
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    [ -f "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
done
[ -f "$prefix/share/doc/vireo/README.md" ] || fail "share/doc/vireo/README.md is not installed"
# The debugger's guide, which the man page points to.
cmp -s "$source_dir/docs/debugger.md" "$prefix/share/doc/vireo/debugger.md" ||
    fail "share/doc/vireo/debugger.md is not installed as docs/debugger.md"
# The assembler's guide, which `vireo-asm --help` points to.
if [ -x "$build_dir/vireo-asm" ]; then
    cmp -s "$source_dir/docs/assembler.md" "$prefix/share/doc/vireo/assembler.md" ||
        fail "share/doc/vireo/assembler.md is not installed as docs/assembler.md"
fi

# The example programs: the .ROM and .sym files the build made from the sources, and the
# sources. Every example has its symbol file.
examples=$prefix/share/vireo/examples
expected=()
for rom in "$build_dir"/examples/*.ROM; do
    [ -e "$rom" ] || continue
    expected+=("$rom")
    [ -e "${rom%.ROM}.sym" ] || fail "the build made no ${rom##*/} symbol file"
    expected+=("${rom%.ROM}.sym")
done
for source in "$source_dir"/examples/*.asm; do [ -e "$source" ] && expected+=("$source"); done
[ ${#expected[@]} -gt 0 ] || fail "no example to install"
for file in "${expected[@]}"; do
    cmp -s "$file" "$examples/${file##*/}" || fail "share/vireo/examples/${file##*/} differs from $file"
done
grep -qx $'\$[0-9a-f]\{4\} [A-Za-z_][A-Za-z0-9_]*\r' "$examples/hello.sym" ||
    fail "share/vireo/examples/hello.sym holds no symbol line"
installed_count=$(find "$examples" -type f | wc -l)
[ "$installed_count" -eq ${#expected[@]} ] ||
    fail "share/vireo/examples holds $installed_count files, expected ${#expected[@]}"

# The installed program runs from the prefix, away from the build folder.
version=$(cd / && "$prefix/bin/vireo" --version)
[ "$version" = "$("$build_dir/vireo" --version)" ] || fail "installed vireo --version says \"$version\""

[ $failed -eq 0 ] && echo "cmake --install: ${programs[*]}, man pages, README, guide and ${#expected[@]} example files"
exit $failed
