#!/usr/bin/env bash
# scripts/run.sh - builds wendra and starts it with the bundled sample drawing (or the drawing
# given). Needs an X display; without one it says how to start under Xvfb. With --xvfb it runs
# under a private Xvfb server, saves a screenshot to build/wendra-screenshot.png and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then xvfb=1; shift; fi
drawing=${1:-$root/data/samples/sample.wdn}
BUILD_DIR=${BUILD_DIR:-build}
say() { echo "run.sh: $*" >&2; }
# Ninja's own progress line shows how far the build is; the first build takes several minutes.
say "building wendra in $BUILD_DIR/: checking the Debian packages the build needs (installing missing ones), configuring with CMake, compiling with Ninja"
BUILD_DIR="$BUILD_DIR" bash scripts/build.sh
program="$root/$BUILD_DIR/bin/wendra"
# The installation is the source tree's data folder; a user directory of its own unless the
# user has ~/Wendra/defaults.
export WENDRA=${WENDRA:-$root/data}
if [ ! -d "$HOME/Wendra/defaults" ] && [ -z "${WDN_USERDIR:-}" ]; then
  export WDN_USERDIR="$root/$BUILD_DIR/userdir"
  say "using the user directory $WDN_USERDIR"
  mkdir -p "$WDN_USERDIR/defaults"
fi
if [ $xvfb -eq 1 ]; then
  shot="$root/$BUILD_DIR/wendra-screenshot.png"
  script="$root/$BUILD_DIR/wendra-screenshot.txt"
  printf 'wait 500\ngrab %s\nquit\n' "$shot" > "$script"
  say "starting wendra with $drawing under a private Xvfb to take a screenshot"
  WENDRA_SELFTEST="$script" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$drawing"
  echo "screenshot: $shot"
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "wendra needs a display: there is no X display here (DISPLAY is not set)." >&2
  echo "Start it under Xvfb:  Xvfb :99 -screen 0 1280x1024x24 & DISPLAY=:99 scripts/run.sh" >&2
  echo "or take a screenshot: scripts/run.sh --xvfb" >&2
  exit 1
fi
say "starting wendra with $drawing"
exec "$program" "$drawing"
