#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelcard.
#
#   ./run.sh                     start Pelcard on this display
#   ./run.sh --screenshot FILE   take a picture of the working window under a
#                                virtual X server (no display needed) into FILE
#
# Unless a port is mapped (TAVIK_COM1 ... TAVIK_COM12 set), COM1 is the
# virtual reader with the demo card, so the whole program works without
# hardware; the virtual reader stops when Pelcard exits.
set -euo pipefail
cd "$(dirname "$0")"

screenshot=""
if [ "${1:-}" = "--screenshot" ]; then
  screenshot="${2:?usage: ./run.sh --screenshot FILE}"
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
fi

if [ -z "$screenshot" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
   [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: Pelcard is a window program and there is no display here" >&2
  echo "        (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "        Start it from a desktop session or over 'ssh -X', or take a picture" >&2
  echo "        of it with: ./run.sh --screenshot pelcard.png" >&2
  exit 1
fi

if [ -n "$screenshot" ]; then
  scripts/install-deps.sh xvfb xauth xdotool x11-utils imagemagick
else
  scripts/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Pelcard mifare-sim

sim_pid=""
sim_out=""
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  [ -n "$sim_out" ] && rm -f "$sim_out"
  return 0
}
trap stop_sim EXIT

if ! env | grep -q '^TAVIK_COM[0-9]*='; then
  sim_out="$(mktemp)"
  build/simulator/mifare-sim >"$sim_out" &
  sim_pid=$!
  pty=""
  for _ in $(seq 50); do
    pty="$(head -n 1 "$sim_out")"
    [ -n "$pty" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$pty" ]; then
    echo "run.sh: the virtual reader did not start" >&2
    exit 1
  fi
  export TAVIK_COM1="$pty"
  echo "COM1 is the virtual reader with the demo card ($pty)."
fi

if [ -z "$screenshot" ]; then
  build/program/Pelcard
  exit
fi

# The picture: Pelcard under a virtual X server, the port opened (the list
# starts on AUTO, which finds COM1), the card found and sector 0 read, then
# the window as the X server shows it.
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  build/program/Pelcard &
  pelcard=$!
  window=""
  for _ in $(seq 100); do
    window="$(xdotool search --name "Mifare I" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "run.sh: the Pelcard window did not appear" >&2; exit 1; }
  sleep 1
  # Open Port (Alt+O) with the pointer on the window, which gives it the keys.
  xdotool mousemove --window "$window" 20 50 click 1
  for key in alt+o alt+g alt+r; do  # Open Port, Find Card, Read
    xdotool key "$key"
    sleep 1.5
  done
  import -window "$window" "$1"
  kill "$pelcard"
' bash "$screenshot"
echo "Screenshot: $screenshot"
