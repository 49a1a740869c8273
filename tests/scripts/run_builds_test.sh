#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run_builds_test.sh SOURCE_DIR: scripts/run builds the target "program", which holds what the
# program needs to run from the build tree (the program, its archivers, the sound module, the
# tutorial packet and the cue sounds) and no test, benchmark or test library.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
grep -qx '"$PWD/scripts/build" program' "$src/scripts/run" || fail "scripts/run does not build the target program alone"
# A tree of its own, configured only: its graph of targets is what a build of "program" makes.
cmake -S "$src" -B "$scratch/tree" -G "Unix Makefiles" >/dev/null
echo 'set(GRAPHVIZ_CUSTOM_TARGETS TRUE)' >"$scratch/tree/CMakeGraphVizOptions.cmake"
mkdir "$scratch/graph"
(cd "$scratch/tree" && cmake --graphviz="$scratch/graph/targets.dot" . >/dev/null)
[[ -f $scratch/graph/targets.dot.program ]] || fail "there is no target program"
built=$(grep -o 'label = "[^"]*"' "$scratch/graph/targets.dot.program" | sed 's/label = "\(.*\)"/\1/' | sort -u)
for needed in quorvale pkunzip pkzip qvsound tutorial sounds; do
    grep -qx "$needed" <<<"$built" || fail "program does not build $needed"
done
if grep -E '_tests$|_bench$|^GTest|^benchmark|test_support' <<<"$built"; then
    fail "program builds tests or benchmarks"
fi
echo "PASS"
