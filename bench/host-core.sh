#!/bin/sh
# Desktop host core: bundle size and request latency of the main script (in process and over
# loopback HTTP). Needs the built pages in dist/ (npx vite build).
#   bench/host-core.sh [--requests N] [--path /assets/x.js]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/host"
cmake -S "$root/host" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" scrivlo_core_bench >/dev/null
"$build/scrivlo_core_bench" "$@"
