#!/bin/sh
# Usage: run.sh BUILD_DIR SOURCE_DIR CMAKE CC CXX
# Installs the build into a scratch prefix and builds small hosts against it as the
# README says: a C host through find_package(Zarnutil32) with the shared and the static
# library, pkg-config zarnutil32 (shared) and pkg-config zarnutil32-static, and the
# README's examples/lmdif_fit.c through pkg-config with -lm; a C++ host of the C++ face
# through find_package (Zarnutil32::zarnutil32) and pkg-config, one of the extras library
# (Zarnutil32::extras), and one that reads the status words (zarnutil32/status_text.h,
# header-only) with nothing but the shared library. Every program must run without
# LD_LIBRARY_PATH, and the static ones must not load libzarnutil32.so. Where the tool was
# installed, `man zarnu` must show its manual page from the prefix.
set -eu
build=$1
src=$2
cmake=$3
cc=$4
cxx=$5
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
unset LD_LIBRARY_PATH
"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# run NAME shared|static: runs the program and checks which copy of the library it has.
run() {
  "$prefix/$1" || fail "$1 did not run"
  libs=$(ldd "$prefix/$1") || fail "ldd $1"
  case $2 in
    shared)
      echo "$libs" | grep -q "libzarnutil32\.so.* => $prefix/" ||
        fail "$1 does not load the installed libzarnutil32.so:
$libs" ;;
    static)
      if echo "$libs" | grep -q "libzarnutil32"; then
        fail "$1 should hold its own copy of the library, but loads:
$libs"
      fi ;;
  esac
  echo "ok: $1 ($2)"
}

"$cmake" -S "$src" -B "$prefix/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" \
  > "$prefix/configure.log" || { cat "$prefix/configure.log"; fail "configuring against the CMake package"; }
"$cmake" --build "$prefix/cmake-host" > "$prefix/build.log" || { cat "$prefix/build.log"; fail "building against the CMake package"; }
cp "$prefix/cmake-host/host" "$prefix/host_cmake"
cp "$prefix/cmake-host/host_static" "$prefix/host_cmake_static"
cp "$prefix/cmake-host/host_cpp" "$prefix/host_cmake_cpp"
cp "$prefix/cmake-host/host_extras" "$prefix/host_cmake_extras"
run host_cmake shared
run host_cmake_static static
run host_cmake_cpp shared
run host_cmake_extras shared

# pkg-config as the README has it.
pcdir=$(ls -d "$prefix"/lib*/pkgconfig "$prefix"/lib/*/pkgconfig 2> /dev/null | head -n 1)
[ -f "$pcdir/zarnutil32.pc" ] || fail "no zarnutil32.pc under $prefix"
export PKG_CONFIG_PATH="$pcdir"
# shellcheck disable=SC2046
"$cc" "$src/host.c" -o "$prefix/host_pc" $(pkg-config --cflags --libs zarnutil32)
run host_pc shared
# shellcheck disable=SC2046
"$cc" "$src/host.c" -o "$prefix/host_pc_static" $(pkg-config --cflags --libs zarnutil32-static)
run host_pc_static static
# The README's complete host program, compiled as the README has it: it calls expf, so
# it links the C maths library itself.
# shellcheck disable=SC2046
"$cc" "$src/../../../examples/lmdif_fit.c" -o "$prefix/lmdif_fit" $(pkg-config --cflags --libs zarnutil32) -lm
run lmdif_fit shared
# shellcheck disable=SC2046
"$cxx" -std=c++20 "$src/host.cpp" -o "$prefix/host_pc_cpp" $(pkg-config --cflags --libs zarnutil32)
run host_pc_cpp shared

cat > "$prefix/words.cpp" << 'EOF'
#include <cstdio>
#include <cstring>

#include "zarnutil32/status_text.h"

int main() {
  const double lon = 0.0, lat = 95.0, pb[20] = {};
  double east = 0.0, north = 0.0;
  int32_t zone = 0, ierr = ZARNU_LL2EN_DONE;
  LL2EN(&lon, &lat, &zone, &east, &north, pb, &ierr);
  const char* words = zarnu::extras::status_text("LL2EN", ierr);
  std::puts(words);
  return ierr == ZARNU_LL2EN_REJECTED && std::strncmp(words, "rejected", 8) == 0 ? 0 : 1;
}
EOF
# shellcheck disable=SC2046
"$cxx" -std=c++20 "$prefix/words.cpp" -o "$prefix/host_words" $(pkg-config --cflags --libs zarnutil32) ||
  fail "building a C++ host with the installed status words"
run host_words shared

# The manual page, as `man zarnu` finds it under the prefix.
if [ -f "$prefix/bin/zarnu" ]; then
  page=$(MANPATH="$prefix/share/man" man -P cat zarnu 2> /dev/null) || fail "man zarnu found no page under $prefix/share/man"
  echo "$page" | grep -q "zarnu project" || fail "man zarnu does not show the subcommands"
  echo "ok: man zarnu"
fi
