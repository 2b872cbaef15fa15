# Sourced by build-windows.sh and run-windows-tests.sh: the packages a
# Windows build needs and SQLite built for Windows.
triplet=x86_64-w64-mingw32
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# Installs the Debian packages given after the cross-compilers' own, when missing.
qm_windows_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake
                  ninja-build tcl make dpkg-dev libsqlite3-dev "$@")
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# `apt-get source` needs a deb-src entry for the suite the system runs.
qm_ensure_deb_src() {
  if apt-get source --print-uris sqlite3 >/dev/null 2>&1; then
    return
  fi
  local codename uri
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(grep -rhoE '^(URIs:|deb) +\S+' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
        awk '{print $2}' | grep -m1 -E 'debian' || true)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$codename" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg |
    $SUDO tee /etc/apt/sources.list.d/quenmark-deb-src.sources >/dev/null
  $SUDO apt-get update -qq
}

# Builds a static SQLite for Windows into the folder $1 (include/, lib/) from
# Debian's source package of the SQLite the Linux build uses, with Debian's
# compile-time options, so that both builds write the same bytes.
qm_windows_sqlite() {
  local sqlite=$1
  [ -f "$sqlite/lib/libsqlite3.a" ] && return
  qm_ensure_deb_src
  rm -rf "$sqlite" && mkdir -p "$sqlite/source" "$sqlite/amalgamation" "$sqlite/include" "$sqlite/lib"
  # The version the Linux build links, when the archive still has it.
  local version src
  version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null || true)
  (cd "$sqlite/source" &&
   { apt-get source -qq "sqlite3=$version" >/dev/null 2>&1 || apt-get source -qq sqlite3 >/dev/null; })
  src=$(find "$sqlite/source" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
  # The amalgamation is generated natively; only its compilation is for Windows.
  (cd "$sqlite/amalgamation" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  # Debian's compile-time options (SQLITE_ENABLE_COLUMN_METADATA among them).
  local cflags
  read -r -a cflags <<<"$(sed -n '/^export CFLAGS += /,/[^\\]$/p' "$src/debian/rules" |
                         sed 's/^export CFLAGS += //; s/\\$//' | tr -s ' \t\n' ' ')"
  if [[ " ${cflags[*]} " != *" -DSQLITE_ENABLE_COLUMN_METADATA "* ]]; then
    echo "no SQLITE_ENABLE_COLUMN_METADATA in $src/debian/rules" >&2
    return 1
  fi
  $triplet-gcc-posix "${cflags[@]}" -c "$sqlite/amalgamation/sqlite3.c" -o "$sqlite/amalgamation/sqlite3.o"
  $triplet-ar rcs "$sqlite/lib/libsqlite3.a.part" "$sqlite/amalgamation/sqlite3.o"
  cp "$sqlite/amalgamation/sqlite3.h" "$sqlite/amalgamation/sqlite3ext.h" "$sqlite/include/"
  mv "$sqlite/lib/libsqlite3.a.part" "$sqlite/lib/libsqlite3.a"
}

# The CMake options that point the build at that SQLite.
qm_windows_sqlite_options() {
  echo "-DSQLite3_INCLUDE_DIR=$1/include -DSQLite3_LIBRARY=$1/lib/libsqlite3.a"
}
