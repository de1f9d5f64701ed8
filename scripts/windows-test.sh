#!/usr/bin/env bash
# Builds the reader library for Windows and tests it:
#  - 32-bit (build-win32): TavikMifare32.dll as callers load it; shows its
#    exports, checks it needs only system DLLs, links a 32-bit C client
#    through its import library (this machine cannot run 32-bit code);
#  - 64-bit (build-win64): the same sources, whose tests run under wine64
#    against the virtual reader, with Wine's COM1 on the reader's terminal.
# Installs the mingw-w64 compilers and wine64 when they are missing.
#
# Environment: TAVIK_SIM  a mifare-sim binary to use (else one is built in
#                         /tmp/tavik-win-host);
#              WINEPREFIX the Wine prefix (default /tmp/tavik-wine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 python3

configure_and_build() {  # build dir, toolchain file
  cmake -S "$root" -B "$root/$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2" -DTAVIK_BUILD_PROGRAM=OFF -DTAVIK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/$1"
}

echo "== 32-bit Windows: TavikMifare32.dll"
configure_and_build build-win32 toolchain-mingw-i686.cmake
i686-w64-mingw32-objdump -p build-win32/library/TavikMifare32.dll |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
ctest --test-dir build-win32 --output-on-failure

echo "== 64-bit Windows: the exports under Wine"
configure_and_build build-win64 toolchain-mingw-x86_64.cmake

sim=${TAVIK_SIM:-}
if [ -z "$sim" ]; then
  cmake -S "$root" -B /tmp/tavik-win-host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVIK_BUILD_PROGRAM=OFF -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=OFF >/dev/null
  cmake --build /tmp/tavik-win-host --target mifare-sim
  sim=/tmp/tavik-win-host/simulator/mifare-sim
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=${WINEPREFIX:-/tmp/tavik-wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
ports=$(mktemp -d /tmp/tavik-win-ports.XXXXXX)
pids=()
stop_wine() { "$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true; }
cleanup() {
  stop_wine
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$ports"
}
trap cleanup EXIT

# Starts a program that serves a terminal at the link path; waits for the link.
start_line() {  # link path, command...
  local link=$1 out="$ports/$(basename "$1").out"
  shift
  "$@" >"$out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -L "$link" ] && return 0
    sleep 0.1
  done
  echo "no terminal at $link:" >&2
  cat "$out" >&2
  return 1
}

# COM1: the virtual reader. COM2: a terminal that never answers.
start_line "$ports/com1" "$sim" --link "$ports/com1"
start_line "$ports/com2" python3 -c '
import os, pty, sys, time
master, slave = pty.openpty()
os.symlink(os.ttyname(slave), sys.argv[1])
while True:
    time.sleep(3600)' "$ports/com2"

# Wine's own processes outlive each call: none may hold this script's output.
stop_wine
"$wine" wineboot -i </dev/null >/dev/null 2>&1  # makes the prefix on first use
# Wine makes dosdevices/comN from these keys; an empty value hides a port,
# so COM3 has no device whatever serial ports this machine has.
reg_port() { "$wine" reg add 'HKLM\Software\Wine\Ports' /v "$1" /t REG_SZ /d "$2" /f </dev/null >/dev/null 2>&1; }
reg_port COM1 "$ports/com1"
reg_port COM2 "$ports/com2"
reg_port COM3 ""
# The links are made when Wine starts: restart it, kept up between the
# tests' processes, and wait for the links.
stop_wine
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot </dev/null >/dev/null 2>&1
for _ in $(seq 100); do
  [ "$(readlink "$WINEPREFIX/dosdevices/com1")" = "$ports/com1" ] &&
    [ "$(readlink "$WINEPREFIX/dosdevices/com2")" = "$ports/com2" ] &&
    [ ! -e "$WINEPREFIX/dosdevices/com3" ] && break
  sleep 0.1
done
ls -l "$WINEPREFIX/dosdevices/" | grep com || true

ctest --test-dir build-win64 --output-on-failure
