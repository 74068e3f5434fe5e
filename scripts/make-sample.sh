#!/usr/bin/env bash
# Makes the sample document again (samples/SAMPLE.VLQ and its tables) with the program's own engine and
# document writer: builds velq_makesample and velq_makesampleform in the given build folder (default
# build) and runs them: the first writes the tables and the document, the second gives the document
# its default form over CONTACTS through the program's own view windows and saves it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target velq_makesample velq_makesampleform
mkdir -p "$here/samples"
"$build/tools/makesample/velq_makesample" "$here/samples"
# The tool names the tables as the engine makes them (.DBF, .DBT); the checkout keeps them in lower case.
for table in CONTACTS CALLS; do
  for ext in dbf dbt; do
    made="$here/samples/$table.${ext^^}"
    [ -f "$made" ] && mv -f "$made" "$here/samples/$table.$ext"
  done
done
"$build/tools/makesample/velq_makesampleform" "$here/samples"
echo "Sample written to $here/samples"
