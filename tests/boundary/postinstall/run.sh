#!/bin/sh
# Usage: run.sh BUILD_DIR SOURCE_DIR CMAKE CC
# Installs the build into a scratch prefix and builds a small C host against it three
# ways: find_package(Zarnutil32), pkg-config (shared) and pkg-config --static.
set -eu
build=$1
src=$2
cmake=$3
cc=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log"

"$cmake" -S "$src" -B "$prefix/host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" > "$prefix/configure.log"
"$cmake" --build "$prefix/host" > "$prefix/build.log"
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" "$prefix/host/host"

libdir=$(ls -d "$prefix"/lib*/pkgconfig | head -n 1)
export PKG_CONFIG_PATH="$libdir"
"$cc" "$src/host.c" -o "$prefix/host_pc" $(pkg-config --cflags --libs zarnutil32)
LD_LIBRARY_PATH="$prefix/lib:$(dirname "$libdir"):${LD_LIBRARY_PATH:-}" "$prefix/host_pc"
"$cc" "$src/host.c" -o "$prefix/host_static" $(pkg-config --cflags zarnutil32) \
  -Wl,-Bstatic $(pkg-config --static --libs-only-L zarnutil32) -lzarnutil32 -Wl,-Bdynamic \
  $(pkg-config --static --libs-only-other zarnutil32) -lstdc++ -lm
"$prefix/host_static"
