#!/bin/bash
# Runs a command against a private PulseAudio server of its own, so that tests
# never play into, record from or change the mixer of a server already
# running on the machine.
#
#   with_test_sound_server.sh COMMAND [ARGS...]
#
# The server has two null sinks:
#   tz4_out   22050 frames/s mono s16le, the default sink: the program's tone
#             lands here unresampled, and tz4_out.monitor records it.
#   tz4_line  44100 frames/s stereo s16le; its monitor is the default source,
#             standing for the line input: play into it (pacat --device=tz4_line)
#             and the program records it.
# The command runs with XDG_RUNTIME_DIR, HOME, PULSE_SERVER and
# PULSE_CLIENTCONFIG (no autospawn) pointing at the private server, and
# TZ4_TEST_SOUND_SERVER=1. The server is stopped by its
# process id when the command ends; the command's exit status is returned.
# A test can take the server away and bring it back while it runs: signal
# USR2 to the process TZ4_TEST_SOUND_SERVER_CONTROL stops the server, USR1
# starts a fresh one with the same sinks; the line "stop" or "start" written
# into the pipe TZ4_TEST_SOUND_SERVER_REQUESTS does the same and is never
# lost.
# TZ4_TEST_SERVER_KEEPERS=0 leaves out the two recorders that keep the sinks'
# clocks running (see start_server): a processor benchmark sets it, because
# their 10 ms blocks cost the server more than a client does and set the
# block size for every other recorder on the sink. Streams then wait up to
# two seconds for their first sound.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in pactl parec; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool not found (package pulseaudio-utils)" >&2
    exit 1
  fi
done
# Where PipeWire provides the desktop's PulseAudio service the pulseaudio
# daemon is not installed (it would replace that service): the tests on this
# server are then skipped (exit status 77, which ctest reports as skipped),
# and with_test_pipewire_server.sh runs them on a private PipeWire stack.
if ! command -v pulseaudio >/dev/null; then
  echo "$0: pulseaudio not installed; skipping" >&2
  exit 77
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/tz4-sound.XXXXXX")
mkdir -m 700 "$root/runtime" "$root/home"
export XDG_RUNTIME_DIR="$root/runtime" HOME="$root/home"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE
export TZ4_TEST_SOUND_SERVER=1

# No client may start a server of its own, whatever it finds missing: while a
# test has the server stopped, it must stay stopped.
printf 'autospawn = no\n' >"$root/client.conf"
export PULSE_CLIENTCONFIG="$root/client.conf"

# What the script did, with times, beside the server's own log: a test whose
# stop or start of the server went wrong shows them all (they are the *.log
# files in the directory of TZ4_TEST_SOUND_SERVER_LOG).
export TZ4_TEST_SOUND_SERVER_LOG="$root/control.log"
note() {
  printf '%s %s\n' "$(date +%T.%3N)" "$*" >>"$TZ4_TEST_SOUND_SERVER_LOG"
}

server_pid=
keeper_pids=()
halt_server() {
  for pid in "${keeper_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  keeper_pids=()
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$server_pid" 2>/dev/null && note "pulseaudio $server_pid still there 5 s after SIGTERM: killed"
    kill -9 "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  server_pid=
}
stop_server() {
  halt_server
  rm -rf "$root"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

start_server() {
  # -n: no default configuration script, only the modules named here.
  # --system=no lets root (CI) start a per-user server; --exit-idle-time=-1 and
  # --disallow-exit keep it up whatever its clients do. Its log goes to a file:
  # as root it warns on every start.
  pulseaudio --daemonize=no --system=no -n --exit-idle-time=-1 \
    --disallow-exit --use-pid-file=no --log-target=file:"$root/pulse.log" --log-time=1 \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=tz4_out rate=22050 channels=1 format=s16le" \
    --load="module-null-sink sink_name=tz4_line rate=44100 channels=2 format=s16le" \
    </dev/null >/dev/null 2>&1 &
  server_pid=$!
  note "pulseaudio $server_pid started"

  ready=
  for _ in $(seq 100); do
    if pactl info >/dev/null 2>&1; then
      ready=1
      note "pulseaudio $server_pid answers"
      break
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    note "start failed: the server did not answer"
    echo "$0: the private PulseAudio server did not start; its log:" >&2
    cat "$root/pulse.log" >&2 2>/dev/null
    return 1
  fi
  pactl set-default-sink tz4_out
  pactl set-default-source tz4_line.monitor

  # An idle null sink renders in blocks of up to two seconds and sleeps between
  # them, so a stream that connects waits up to that long for its first sound
  # (a real card does not). A recorder asking for 10 ms on each monitor keeps the
  # blocks short; suspending and resuming restarts each sink's clock at once.
  if [ "${TZ4_TEST_SERVER_KEEPERS:-1}" != 0 ]; then
    for sink in tz4_out tz4_line; do
      parec --device="$sink.monitor" --latency-msec=10 --raw >/dev/null 2>&1 </dev/null &
      keeper_pids+=($!)
    done
    for _ in $(seq 50); do
      [ "$(pactl list short source-outputs | wc -l)" -ge 2 ] && break
      sleep 0.05
    done
  fi
  for sink in tz4_out tz4_line; do
    pactl suspend-sink "$sink" 1
    pactl suspend-sink "$sink" 0
  done
}

start_server || exit 1
# The handlers only note the request; the loop below carries the requests
# out in order. A handler that stopped or started the server itself ran
# nested inside another one when a start came while a stop still waited for
# its processes: the outer stop then forgot the new server's processes, and
# the next stop left that server running.
requests=()
# Each request is noted as it arrives, so that a request that never reached
# the script, or one that waited, shows in the record.
trap 'requests+=(stop); note "stop: asked"' USR2
trap 'requests+=(start); note "start: asked"' USR1
export TZ4_TEST_SOUND_SERVER_CONTROL=$$
# The same requests as lines ("stop", "start") written into this pipe. A
# signal can go unheard: on a loaded machine a stop signalled to this script
# now and then ran no trap for 10 s and more, and the test then waited for a
# server change that never came. A line in a pipe waits until it is read.
export TZ4_TEST_SOUND_SERVER_REQUESTS="$root/requests"
mkfifo -m 600 "$TZ4_TEST_SOUND_SERVER_REQUESTS"
# Open for reading and writing: the open does not wait for a writer, and a
# writer never finds the pipe without a reader.
exec 3<>"$TZ4_TEST_SOUND_SERVER_REQUESTS"

# The command runs in the background; the loop looks for requests every
# 0.1 s while it runs (a wait for the command would not notice a request
# noted just before it began). The last wait gives the command's own exit
# status.
"$@" 3<&- &
command_pid=$!
while kill -0 "$command_pid" 2>/dev/null; do
  if [ ${#requests[@]} -eq 0 ]; then
    # A line is read only once it is there (a writer writes it whole): a
    # read that timed out in the middle of a line would drop what it had
    # read, and with it the request.
    if read -r -t 0 -u 3; then
      read -r -u 3 line
      case $line in
        stop | start) requests+=("$line") && note "$line: read from the pipe" ;;
      esac
    else
      sleep 0.1
    fi
    continue
  fi
  request=${requests[0]}
  requests=("${requests[@]:1}")
  note "$request: begun"
  halt_server
  [ "$request" = start ] && start_server
  note "$request: done"
done
wait "$command_pid"
exit $?
