#!/usr/bin/env bash
# One entry point for everything: set-up, both builds, the demo, the tests.
#   ./go demo     set up and build what the demo needs (natively), run the bench on the demo panel and flight
#   ./go test     set up, build both platforms, run every test (native, sanitizers, fuzzing, Windows under Wine)
#   ./go build    set up and build both platforms
#   ./go release  set up, build both platforms, write dist/release/ (the simmers' zip, the Linux archive)
#   ./go --help
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$top"

jobs=$(nproc 2>/dev/null || echo 2)

usage() {
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
}

# setup demo|test: the packages for that job (see .ci/install-deps).
setup() {
  if [ "$(id -u)" = 0 ]; then
    bash .ci/install-deps "$1"
    if [ "$1" = test ]; then bash .ci/enable-i386-exec; fi
  else
    echo "go: not root, skipping package set-up (run as root on a fresh machine)" >&2
  fi
}

# build_native ON|OFF: the native build, with or without its tests and benchmarks.
build_native() {
  cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAUGES_TESTS="$1" -DGAUGES_BENCHMARKS="$1" >/dev/null
  cmake --build build/linux -j "$jobs"
}

build_win32() {
  # The Windows bench's libraries, cross-built once into a cache outside the clone.
  bash .ci/build-win32-deps
  cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DGAUGEBENCH_WIN32_DEPS="$(bash .ci/build-win32-deps --prefix)" \
    -DARTGEN_EXECUTABLE="$top/build/linux/tools/artgen" \
    -DGAUGEBENCH_DEMO_BACKGROUND="$top/dist/linux/demo/panel_background.bmp" >/dev/null
  cmake --build build/win32 -j "$jobs"
}

build_all() {
  build_native ON
  build_win32
}

run_demo() {
  local out="$top/demo-out"
  if [ -x dist/linux/gaugebench ] && dist/linux/gaugebench --help 2>/dev/null | grep -q '^  demo'; then
    dist/linux/gaugebench demo --out "$out" --video "$out/flight.mp4" "$@"
  else
    dist/linux/gaugebench list dist/linux/*.so
  fi
}

run_tests() {
  bash .ci/test-all
}

case "${1:-}" in
  demo) shift; setup demo; build_native OFF; run_demo "$@" ;;
  test) shift; setup test; build_all; run_tests ;;
  build) setup test; build_all ;;
  release) setup test; build_all; bash tools/release/make-release "$top" ;;
  -h|--help|help) usage ;;
  *) usage; exit 2 ;;
esac
