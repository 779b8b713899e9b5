#!/usr/bin/env bash
# Runs every test label on the builds made by 'make build' and sums them up.
set -u
cd "$(dirname "$0")/.."
jobs=$(nproc)
passed=0
failed=0
status=0

run() {
  local preset=$1; shift
  echo "== ctest $preset $*"
  local log
  log=$(mktemp)
  ctest --preset "$preset" "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local total fail
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fail=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - fail))
    failed=$((failed + fail))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

run native -j "$jobs" -L 'unit|oracle'
run native-asan -j "$jobs" -L unit
run win32 -L 'pe|emu32'
run win64 -j "$jobs" -L 'wine|gui'

echo
echo "$passed passed, $failed failed"
exit $status
