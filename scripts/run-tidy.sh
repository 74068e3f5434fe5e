#!/usr/bin/env bash
# Runs the checks of .clang-tidy over every file a build folder compiles (its compile_commands.json)
# and fails on any finding. Usage: [JOBS=n] scripts/run-tidy.sh BUILD_DIR [PATH_REGEX]
# The build folder must have been built once, for the sources the resource compiler writes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/run-tidy.sh BUILD_DIR [PATH_REGEX]}
shift
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure $build first" >&2; exit 2; }
# g++'s own warning switches (-Wno-restrict) are unknown to clang; -Wno-error keeps clang's warnings
# from failing files the g++ build already holds to its warnings. Only the checks' findings count.
# The colours, invocations and counts are left out so that the findings stand alone in the log.
run-clang-tidy -p "$build" -j "${JOBS:-$(nproc)}" -quiet -extra-arg=-Wno-error "$@" 2>&1 |
  sed -E 's/\x1b\[[0-9;]*m//g' |
  { grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$|Suppressed [0-9]+ warnings)' || true; }
