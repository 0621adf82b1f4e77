#!/bin/sh
# Desktop host figures: cold start to first paint, bridge round trip, executable size.
#
#   bench/desktop.sh [path/to/scrivlo]     (default build/host/gtk/scrivlo; STARTUP_RUNS=N, CALLS=N)
#
# Runs itself inside scripts/desktop-session.sh (virtual display, session bus, keyring).
set -eu
cd "$(dirname "$0")/.."
binary=${1:-${SCRIVLO_BINARY:-build/host/gtk/scrivlo}}
if [ ! -x "$binary" ]; then
  echo "No executable at $binary: build it with cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build/host" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec scripts/desktop-session.sh "$0" "$@"
fi
exec node bench/desktop-bench.mjs "$binary"
