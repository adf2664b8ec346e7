#!/usr/bin/env bash
# Set-up from a fresh clone: installs the Debian packages the build lacks, then builds.
#
#   ./setup.sh demo              the library and the zarnu tool, then `zarnu demo`
#   ./setup.sh test              everything, then the whole test suite
#   ./setup.sh packages GROUP..  only the packages of these groups (demo, test, ci)
#
# The packages are listed in packages.txt. Missing ones are installed with apt-get, as
# root or through sudo, after a message naming them; on a system without apt-get the
# script names them and goes on to the build. The build folder is ./build (BUILD_DIR
# changes it), built with as many jobs as processors (JOBS changes it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc 2> /dev/null || echo 2)}

say() { printf 'setup: %s\n' "$*" >&2; }

trim() {
  local s=$1
  s=${s#"${s%%[![:space:]]*}"}
  printf '%s' "${s%"${s##*[![:space:]]}"}"
}

# The packages of one group of packages.txt, with those of the groups it takes in.
group_packages() {
  local want=$1 line head name base bases found=0 in_group=0
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(trim "${line%%#*}")
    [ -z "$line" ] && continue
    if [[ $line == \[*\] ]]; then
      head=${line:1:${#line}-2}
      name=$(trim "${head%%:*}")
      in_group=0
      if [ "$name" = "$want" ]; then
        in_group=1
        found=1
        bases=()
        [[ $head == *:* ]] && read -r -a bases <<< "${head#*:}"
        for base in "${bases[@]}"; do group_packages "$base"; done
      fi
    elif [ $in_group = 1 ]; then
      echo "$line"
    fi
  done < packages.txt
  if [ $found = 0 ]; then
    say "no group '$want' in packages.txt"
    return 1
  fi
}

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2> /dev/null)" = installed ]
}

ensure_packages() {
  local group packages=() missing=() p
  for group in "$@"; do
    group_packages "$group" > /dev/null || exit 2
    mapfile -t -O ${#packages[@]} packages < <(group_packages "$group")
  done
  if ! command -v apt-get > /dev/null 2>&1 || ! command -v dpkg-query > /dev/null 2>&1; then
    say "no apt-get here: make sure these (Debian names) or their equivalents are installed:"
    say "  ${packages[*]}"
    return 0
  fi
  for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null 2>&1; then
      say "these packages are missing: ${missing[*]}"
      say "install them as root (apt-get install ${missing[*]}) and run this again"
      exit 1
    fi
    sudo=(sudo)
  fi
  say "installing the missing Debian packages: ${missing[*]}"
  [ ${#sudo[@]} -gt 0 ] && say "(through sudo, which may ask for your password)"

  # Packages of another architecture (wine32:i386) need that architecture enabled.
  local arch native
  native=$(dpkg --print-architecture)
  for p in "${missing[@]}"; do
    [[ $p == *:* ]] || continue
    arch=${p##*:}
    if [ "$arch" != "$native" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      say "enabling the $arch architecture for ${p%%:*}"
      "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
  done
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}" > /dev/null
  for p in "${missing[@]}"; do
    installed "$p" || { say "apt-get did not install $p"; exit 1; }
  done
}

case ${1:-} in
  demo)
    ensure_packages demo
    # The tool alone: no tests, benchmarks or Python module, so none of their packages.
    cmake -S . -B "$build" -DZARNU_BUILD_CLI=ON -DZARNU_BUILD_TESTS=OFF -DZARNU_BUILD_BENCH=OFF \
      -DZARNU_BUILD_PYTHON=OFF
    cmake --build "$build" --parallel "$jobs"
    "$build/cli/zarnu" demo
    ;;
  test)
    ensure_packages test
    cmake -S . -B "$build" -DZARNU_BUILD_CLI=ON -DZARNU_BUILD_TESTS=ON -DZARNU_BUILD_BENCH=ON \
      -DZARNU_BUILD_PYTHON=ON
    cmake --build "$build" --parallel "$jobs"
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
    ;;
  packages)
    shift
    [ $# -gt 0 ] || { say "packages: name one or more groups of packages.txt"; exit 2; }
    ensure_packages "$@"
    ;;
  *)
    sed -n '2,11s/^# \{0,1\}//p' "$0" >&2
    exit 2
    ;;
esac
