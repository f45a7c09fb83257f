#!/usr/bin/env bash
# Builds the .deb with CPack, checks its control fields (the version the program shows,
# the C++ runtime as the only dependencies) and its contents, unpacks it with `dpkg -x` into
# a temporary root and runs the installed `vireo --version`.
# Usage: deb_test.sh BUILD-DIR
set -uo pipefail
build_dir=$1
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb is not installed: the .deb is not checked"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

if ! (cd "$build_dir" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made ${debs[*]}"
    exit 1
fi
deb=${debs[0]}

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
[ "$package" = vireo ] || fail "Package: $package"
# dpkg warns about a version of bad syntax.
if ! dpkg --compare-versions "$version" eq "$version" 2>"$work/version.err" ||
    [ -s "$work/version.err" ]; then
    fail "Version: $version is no valid Debian version: $(cat "$work/version.err")"
fi
# Only the C++ runtime: libc6, libgcc-s1, libstdc++6, each with or without a version.
for dependency in ${depends//,/ }; do
    case $dependency in
        libc6 | libgcc-s1 | libstdc++6 | '('* | *')' | '>=' | '=' | '<<' | '>>' | '<=') ;;
        *) fail "Depends: $depends (names $dependency)" ;;
    esac
done
[[ $depends == *libstdc++6* ]] || fail "Depends: $depends (no libstdc++6)"

# Every file belongs to root and lies under /usr.
dpkg-deb -c "$deb" >"$work/contents"
awk '$2 != "root/root"' "$work/contents" | grep . && fail "files not owned by root/root"
awk '{print $NF}' "$work/contents" | grep -vE '^\./(usr(/.*)?)?$' && fail "files outside /usr"

root=$work/root
dpkg -x "$deb" "$root" || { fail "dpkg -x"; exit 1; }
for file in usr/bin/vireo usr/share/man/man1/vireo.1 usr/share/doc/vireo/README.md \
    usr/share/doc/vireo/debugger.md \
    usr/bin/vireo-asm usr/share/man/man1/vireo-asm.1 usr/share/doc/vireo/assembler.md \
    usr/share/vireo/examples/echo.ROM usr/share/vireo/examples/echo.sym; do
    [ -f "$root/$file" ] || fail "/$file is not in the package"
done
shown=$(cd / && "$root/usr/bin/vireo" --version)
[ "$shown" = "Vireo Emulator version $version" ] ||
    fail "the installed vireo --version says \"$shown\", the package version is $version"

[ $failed -eq 0 ] && echo "${deb##*/}: Version $version, Depends $depends; vireo --version: $shown"
exit $failed
