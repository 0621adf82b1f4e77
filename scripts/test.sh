#!/usr/bin/env bash
# Sets up everything, then runs every test suite: type check, host unit tests (CTest), page unit
# tests (Vitest + jsdom), browser tests in real Chromium, the desktop window under Xvfb, and the
# Debian package installed, started and removed (needs root or sudo).
# Every suite runs even when an earlier one fails; the exit code is non-zero if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

failed=()
suite() {
  local name=$1; shift
  printf '\n\033[1m==> %s\033[0m\n' "$name"
  "$@" || failed+=("$name")
}

vitest() { node node_modules/vitest/vitest.mjs run "$@"; }

suite "Type check" node node_modules/typescript/bin/tsc -p tsconfig.json --noEmit
suite "Host unit tests" ctest --test-dir build/host --output-on-failure
suite "Page unit tests" vitest --project unit
suite "Browser tests" vitest --project browser tests/browser
suite "Desktop window tests" scripts/desktop-session.sh node tests/desktop/run.mjs
suite "Linux package" tests/package/install-deb.sh

echo
if [ ${#failed[@]} -gt 0 ]; then
  printf 'Failed suites: %s\n' "${failed[*]}"
  exit 1
fi
echo "All suites passed."
