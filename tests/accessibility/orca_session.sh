#!/bin/bash
# Runs the program under Orca itself, headless, and prints what Orca spoke
# (the "SPEECH OUTPUT" lines of its debug log): a check of what a blind user
# hears, kept out of CI because Orca's timing and key echo are its own.
#
#   tests/accessibility/orca_session.sh [PROGRAM]
#
# Starts its own private sound server, virtual display and accessibility bus
# (with_test_sound_server.sh, xvfb-run, with_accessibility_bus.sh), plays a
# 1 kHz tone on the line input (the voltmeter reads 0.19 V), starts Orca with
# a settings folder of its own and speech-dispatcher's dummy module, starts
# the program and presses the keys a user would: Tab to each instrument,
# "where am I" (KP_Enter), the flat review of the digital voltmeter
# (KP_Subtract, KP_Up), the amplitude slider (Right), the source menu's
# "automatický generátor" and the sweep's start button. The first 20 s the
# ammeter holds the focus on a steady tone. Orca and the program are ended by
# their process ids. Needs orca, speech-dispatcher, xdotool.
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/tz4panel}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

if [ -z "${TZ4_ORCA_SESSION_INSIDE:-}" ]; then
  for tool in orca speech-dispatcher xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found" >&2; exit 77; }
  done
  export TZ4_ORCA_SESSION_INSIDE=1
  exec "$here/../device/with_test_sound_server.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$here/with_accessibility_bus.sh" "$0" "$program"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tz4-orca.XXXXXX")
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$work/orca"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
# As on a desktop: the program learns of the screen reader from the bus.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap cleanup EXIT

orca -u "$work/orca" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  grep -q "SPEECH OUTPUT" "$work/orca.log" 2>/dev/null && break
  sleep 0.1
done

# A steady tone: 1 kHz on the voltage channel, 1.5 kHz on the current one.
python3 - "$work/tone.raw" <<'PY'
import array, math, sys
rate, seconds = 44100, 150
samples = array.array('h', [0]) * (2 * rate * seconds)
for i in range(rate * seconds):
    samples[2 * i] = round(11900 * math.sin(2 * math.pi * 1000 * i / rate))
    samples[2 * i + 1] = round(3000 * math.sin(2 * math.pi * 1500 * i / rate))
open(sys.argv[1], 'wb').write(samples.tobytes())
PY
pacat --device=tz4_line --format=s16le --rate=44100 --channels=2 --raw "$work/tone.raw" &
pids+=($!)

"$program" >"$work/program.out" 2>&1 &
program_pid=$!
pids=("$program_pid" "${pids[@]}")
sleep 4
window=$(xdotool search --pid "$program_pid" --onlyvisible --name . | head -1)
xdotool windowfocus --sync "$window"
sleep 2

mark() { printf '%s - ===== %s\n' "$(date +%H:%M:%S.%6N)" "$*" >>"$work/marks"; }
key() { xdotool key "$@"; sleep 1.5; }
# Qt opens a menu by its access key only while Alt is held down a moment.
menu() { xdotool keydown Alt_L; sleep 0.3; xdotool key "$1"; sleep 0.3; xdotool keyup Alt_L; sleep 1.5; }

mark "ammeter focused, steady tone for 20 s"; sleep 20
mark "Tab to the voltmeter"; key Tab
mark "where am I"; key KP_Enter
mark "Tab to the source"; key Tab
mark "digital voltmeter from the menu"; menu v; key Down; key Return
mark "flat review"; key KP_Subtract; key KP_Up; key KP_Subtract
mark "Tab to the amplitude slider, three steps right"; key Tab; key Tab; key Right; key Right; key Right
mark "automatic generator from the menu"; menu z; key Down; key Down; key Down; key Return
mark "Tab to the start button"; for _ in $(seq 8); do key Tab; done
mark "start the sweep"; key space; sleep 3

# The steps and what Orca said, in the order of their times.
{ cat "$work/marks"; grep -a "SPEECH OUTPUT" "$work/orca.log" | sed 's/{.*//; s/\[$//'; } | sort
rm -rf "$work"
