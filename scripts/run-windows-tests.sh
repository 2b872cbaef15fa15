#!/usr/bin/env bash
# Cross-builds the tests of platform, util, log, jet, db, engine and cli for
# Windows into build-windows-tests/ and runs them under wine64, through
# CTest and CMAKE_CROSSCOMPILING_EMULATOR.  Wine keeps its own prefix in
# build-windows-tests/wineprefix (never ~/.wine).  The tests left out on
# Windows, and why, are listed in tests/CMakeLists.txt.
#
# Arguments, when given, name the test folders to build and run (e.g. util jet).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows-tests

source scripts/windows-common.sh
qm_windows_packages wine64 googletest
qm_windows_sqlite "$root/build-windows/sqlite"

# GoogleTest, built for Windows from Debian's sources of it.
gtest=$out/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$out/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$out/googletest-build" >/dev/null
  cmake --install "$out/googletest-build" >/dev/null
fi

# Wine through a wrapper with its own prefix: CTest and the build-time test
# discovery run every Windows program through it.  Now and then wine loses a
# new process's connection to its server while starting it ("wine client
# error: ... recvmsg: Connection reset by peer") and the program never runs;
# the wrapper then starts it again, at most twice, and says so.  Any other
# failure is the program's own and is passed on as it is.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64)
mkdir -p "$out"
cat >"$out/wine-run" <<WRAPPER
#!/usr/bin/env bash
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
err=\$(mktemp)
trap 'rm -f "\$err"' EXIT
for attempt in 1 2 3; do
  status=0
  "$wine" "\$@" 2>"\$err" || status=\$?
  cat "\$err" >&2
  if [ "\$status" -eq 0 ] || ! grep -q '^wine client error' "\$err"; then
    exit "\$status"
  fi
  [ "\$attempt" -lt 3 ] && echo "wine-run: wine lost its server while starting the program; starting it again" >&2
done
exit "\$status"
WRAPPER
chmod +x "$out/wine-run"
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
# One wine server for the whole run, not one per test program.
"$wineserver" -p || true
"$out/wine-run" wineboot --init >/dev/null 2>&1
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DQM_BUILD_GUI=OFF -DQM_BUILD_TESTS=ON -DQM_SKIP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$out/wine-run" -DGTest_DIR="$gtest/lib/cmake/GTest" \
  $(qm_windows_sqlite_options "$root/build-windows/sqlite") >/dev/null
dirs=("$@")
((${#dirs[@]})) || dirs=(platform util log jet db engine cli)
targets=()
for dir in "${dirs[@]}"; do
  targets+=("test_$dir")
  # Their tests run the program as a user would.
  [[ $dir == db || $dir == cli ]] && targets+=(quenmark-convert)
done
cmake --build "$out" --target "${targets[@]}"
cd "$out"
labels=$(IFS='|'; echo "${dirs[*]}")
ctest --output-on-failure -j2 --timeout 900 -L "^($labels)\$"
