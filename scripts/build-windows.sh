#!/usr/bin/env bash
# Cross-builds the command-line program for 64-bit Windows with Debian's
# mingw-w64 into build-windows/bin/quenmark-convert.exe, statically linked,
# and packs it with the licence, a README for Windows users and the manual
# page as text into build-windows/quenmark-convert-VERSION-windows-x64.zip.
#
# SQLite for Windows is built from Debian's own source package of the SQLite
# the Linux build uses, with Debian's compile-time options, so that both
# programs write the same bytes.  Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows

source scripts/windows-common.sh
qm_windows_packages zip groff-base
qm_windows_sqlite "$out/sqlite"

# ---- The program -------------------------------------------------------------
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DQM_BUILD_GUI=OFF -DQM_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release $(qm_windows_sqlite_options "$out/sqlite") \
  "$@" >/dev/null
cmake --build "$out" --target quenmark-convert
exe=$out/bin/quenmark-convert.exe
$triplet-strip "$exe"

# It must need no DLL beside it: only the system's own.
dlls=$($triplet-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ws2_32.dll | shell32.dll | user32.dll | advapi32.dll | api-ms-win-*) ;;
    *) echo "build-windows: $exe needs $dll" >&2; exit 1 ;;
  esac
done

# ---- The zip -----------------------------------------------------------------
version=$(sed -n 's/^project(Quenmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$out/package/quenmark-convert-$version
rm -rf "$out/package" && mkdir -p "$stage"
crlf() { sed 's/$/\r/'; }  # Notepad's line ends
cp "$exe" "$stage/"
crlf <LICENSE >"$stage/LICENSE.txt"
crlf <packaging/windows/README.txt >"$stage/README.txt"
groff -t -man -Tascii -P-cbou docs/quenmark-convert.1 2>/dev/null | crlf >"$stage/quenmark-convert.txt"
zip_file=$out/quenmark-convert-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$out/package" && zip -qrX "$zip_file" "quenmark-convert-$version")
echo "Built $exe and $zip_file"
