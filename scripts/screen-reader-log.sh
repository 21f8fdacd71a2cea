#!/usr/bin/env bash
# What a screen reader says while Tab goes through the program's window: runs the program and
# Orca (speech off, its debug log on) on a private X display and D-Bus session, presses Tab
# TABS times and prints Orca's spoken lines. Needs orca, xdotool, xvfb, dbus and at-spi2-core
# (not installed by scripts/install-deps.sh: the tests do not need them).
#   bash scripts/screen-reader-log.sh TABS [ladograf arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
tabs=${1:?usage: screen-reader-log.sh TABS [ladograf arguments...]}
shift
program=$PWD/${LADOGRAF_BUILD_DIR:-build}/src/app/ladograf
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$XDG_RUNTIME_DIR"
display=:$((RANDOM % 400 + 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
cat > "$work/session.sh" <<'SESSION'
log=$1 tabs=$2 program=$3
shift 3
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
orca -u "$HOME/orca" -d speech -d braille -d main-window -d splash-window --debug-file="$log" >/dev/null 2>&1 &
orca=$!
sleep 4
"$program" --nosplash "$@" >/dev/null 2>&1 &
app=$!
sleep 4
window=$(xdotool search --name "Ладограф" | head -1)
# No window manager runs: the window gets the keyboard focus directly.
xdotool windowfocus --sync "$window" 2>/dev/null
sleep 1
for _ in $(seq "$tabs"); do xdotool key Tab; sleep 0.8; done
sleep 1
kill "$app" "$orca"
SESSION
dbus-run-session -- bash "$work/session.sh" "$work/orca.log" "$tabs" "$program" "$@" >/dev/null 2>&1
sed -n "s/^.*SPEECH OUTPUT: \('[^{]*'\) *{.*$/\1/p" "$work/orca.log"
