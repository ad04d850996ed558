#!/usr/bin/env bash
# Sets everything up, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh

echo "run: configuring build-release"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_TESTS=OFF -DFOLIMAR_BENCH=OFF >/dev/null
echo "run: building"
cmake --build build-release
if [ -x build-release/window/folimar ]; then
  echo "run: starting folimar"
  exec build-release/window/folimar "$@"
fi
echo "run: the window is not built yet; here is the command-line converter"
exec build-release/cli/folimar-convert --help
