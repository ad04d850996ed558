#!/usr/bin/env bash
# Keeps the folders honest: the core includes neither Qt nor a front end, and the two front ends
# never include each other. Run by ./test.sh before it builds.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
complain() { echo "check-folders: $1"; echo "$2" | sed 's/^/  /'; status=1; }

hits=$(grep -rnE '#include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' core || true)
[ -z "$hits" ] || complain "the core includes Qt:" "$hits"
hits=$(grep -rnE '#include[[:space:]]*"(window|cli)/' core || true)
[ -z "$hits" ] || complain "the core includes a front end:" "$hits"
hits=$(grep -rnE '#include[[:space:]]*"window/' cli || true)
[ -z "$hits" ] || complain "the command line includes the window:" "$hits"
hits=$(grep -rnE '#include[[:space:]]*"cli/' window || true)
[ -z "$hits" ] || complain "the window includes the command line:" "$hits"
[ $status -eq 0 ] && echo "check-folders: core, cli/ and window/ keep to their own"
exit $status
