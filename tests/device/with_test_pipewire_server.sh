#!/bin/bash
# Runs a command against a private PipeWire stack of its own (pipewire,
# wireplumber on a private session bus, pipewire-pulse), so that tests never
# play into, record from or change the mixer of a server already running on
# the machine. The counterpart of with_test_sound_server.sh, with the same
# interface:
#
#   with_test_pipewire_server.sh COMMAND [ARGS...]
#
# The server has two null sinks:
#   tz4_out   22050 frames/s mono s16le, the default sink: the program's tone
#             lands here, and tz4_out.monitor records it.
#   tz4_line  44100 frames/s stereo s16le; its monitor is the default source,
#             standing for the line input: play into it (pacat --device=tz4_line)
#             and the program records it.
# PipeWire's graph runs at 48000 frames/s unless told otherwise; the private
# configuration allows the sinks' own rates, so that nothing is resampled and
# the samples arrive exactly as sent.
# The command runs with XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_STATE_HOME, HOME,
# DBUS_SESSION_BUS_ADDRESS and PULSE_SERVER pointing at the private stack, and
# TZ4_TEST_SOUND_SERVER=1 and TZ4_TEST_PIPEWIRE=1 (the native streams can be
# tested too). The stack is stopped by process id when the command
# ends; the command's exit status is returned. A test can take the server away
# and bring it back while it runs: signal USR2 to the process
# TZ4_TEST_SOUND_SERVER_CONTROL stops pipewire, wireplumber and pipewire-pulse,
# USR1 starts them afresh with the same sinks (or the line "stop" or "start"
# in the pipe TZ4_TEST_SOUND_SERVER_REQUESTS, which is never lost). One process of the stack is
# killed and started again (the others left running, as when it crashes and
# its service restarts it) on RTMIN+1 (pipewire-pulse) and RTMIN+2
# (wireplumber); the script touches $TZ4_TEST_SOUND_SERVER_RESTARTED when it
# is back. Killing pipewire takes the whole stack with it: that is USR2 and
# USR1.
# TZ4_TEST_PIPEWIRE_QUANTUM: the graph's forced cycle in frames (default
# 1024, see start_server); 0 leaves it to the clients, as on a desktop.
# TZ4_TEST_SERVER_KEEPERS=0 leaves out the two recorders that keep the sinks'
# graphs running (see start_server), as on the PulseAudio server: for
# processor benchmarks, where they would count as the server's work.
# Exit status 77 (skipped, for ctest) when the PipeWire packages are missing.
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
for tool in pipewire wireplumber pipewire-pulse dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool not installed (packages pipewire pipewire-pulse wireplumber dbus-daemon); skipping" >&2
    exit 77
  fi
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tz4-pipewire.XXXXXX")
mkdir -m 700 "$root/runtime" "$root/home" "$root/config" "$root/state"
export XDG_RUNTIME_DIR="$root/runtime" HOME="$root/home"
export XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
unset PIPEWIRE_RUNTIME_DIR PIPEWIRE_REMOTE PULSE_SINK PULSE_SOURCE PULSE_COOKIE
export TZ4_TEST_SOUND_SERVER=1 TZ4_TEST_PIPEWIRE=1

# No client may start a server of its own, whatever it finds missing.
printf 'autospawn = no\n' >"$root/client.conf"
export PULSE_CLIENTCONFIG="$root/client.conf"

mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
# The graph at the null sinks' own rates. The daemon listens on a setup
# socket of its own while the stack starts, as the pulse service does below:
# a native client that retries meanwhile never meets a daemon whose session
# manager has not linked anything yet.
cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/tz4-rates.conf" <<'EOF'
context.properties = {
  default.clock.allowed-rates = [ 22050 44100 48000 ]
  core.name = tz4-setup-core
}
EOF
# The null sinks are the daemon's own objects, as a card's devices are: they
# stay when pipewire-pulse goes, and are there the moment the daemon is.
null_sink() {  # null_sink NAME RATE POSITION
  cat <<EOF
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = $1
      node.description = "$1 Audio/Sink sink"
      media.class = Audio/Sink
      audio.format = S16LE
      audio.rate = $2
      audio.channels = $(wc -w <<<"$3")
      audio.position = [ $3 ]
      monitor.channel-volumes = true
      object.linger = true
    }
  }
EOF
}
{
  echo "context.objects = ["
  null_sink tz4_out 22050 MONO
  null_sink tz4_line 44100 "FL FR"
  echo "]"
} >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/tz4-sinks.conf"
setup_core="$XDG_RUNTIME_DIR/tz4-setup-core"

# pipewire-pulse listens on a setup socket of its own while the script sets
# up the sinks and defaults; only then is the socket moved to where clients
# look. A client that retries while the server starts (the program does, every
# two seconds) thus never meets a half-set-up server, just as a desktop's
# server has its devices and defaults before it takes clients.
mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire-pulse.conf.d"
cat >"$XDG_CONFIG_HOME/pipewire/pipewire-pulse.conf.d/tz4-setup-socket.conf" <<'EOF'
pulse.properties = {
  server.address = [ "unix:tz4-setup" ]
}
EOF
setup_socket="$XDG_RUNTIME_DIR/pulse/tz4-setup"

# What the script did, with times, beside the stack's own logs: a test whose
# stop or start of the server went wrong shows them all (they are the *.log
# files in the directory of TZ4_TEST_SOUND_SERVER_LOG).
export TZ4_TEST_SOUND_SERVER_LOG="$root/control.log"
note() {
  printf '%s %s\n' "$(date +%T.%3N)" "$*" >>"$TZ4_TEST_SOUND_SERVER_LOG"
}

bus_pid=
server_pids=()
keeper_pids=()

# Stops processes by id: politely first, then for good.
stop_pids() {
  local pid
  for pid in "$@"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "$@"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && note "$pid ($(cat "/proc/$pid/comm" 2>/dev/null)) still there 5 s after SIGTERM: killed"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
wireplumber_pid=
pipewire_pulse_pid=
halt_server() {
  stop_pids "${keeper_pids[@]}"
  keeper_pids=()
  # The pulse front first, the session manager, the graph last, as a desktop
  # session stops them.
  stop_pids $pipewire_pulse_pid $wireplumber_pid
  wireplumber_pid=
  pipewire_pulse_pid=
  local reversed=()
  local i
  for ((i = ${#server_pids[@]} - 1; i >= 0; i--)); do
    reversed+=("${server_pids[i]}")
  done
  stop_pids "${reversed[@]}"
  server_pids=()
  # The daemon takes its own socket away, not the second name given to it.
  rm -f "$XDG_RUNTIME_DIR/pipewire-0"
}
stop_all() {
  halt_server
  [ -n "$bus_pid" ] && stop_pids "$bus_pid"
  rm -rf "$root"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# WirePlumber exits at once without a session bus; this one lives as long as
# the script, across restarts of the sound server, as a desktop's does.
wait_for() {  # wait_for TRIES CHECK...: polls every 0.1 s
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start_bus() {
  # A child of this script (not forked away), so that it is reaped here and
  # its end is seen at once.
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$root/bus.address" </dev/null >/dev/null 2>"$root/dbus.log" &
  bus_pid=$!
  if ! wait_for 100 test -s "$root/bus.address"; then
    echo "$0: the private session bus did not start; its log:" >&2
    cat "$root/dbus.log" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# The session manager and the pulse service, started beside a running daemon.
start_wireplumber() {
  wireplumber >>"$root/wireplumber.log" 2>&1 </dev/null &
  wireplumber_pid=$!
}
start_pipewire_pulse() {
  pipewire-pulse >>"$root/pipewire-pulse.log" 2>&1 </dev/null &
  pipewire_pulse_pid=$!
}

# The defaults live in WirePlumber's "default" metadata, which the pulse
# service only writes to: until WirePlumber has made it, pactl's request is
# lost. On a busy machine WirePlumber comes up seconds after the pulse
# service answers, so the defaults are set again until both read back.
set_defaults() {
  pactl set-default-sink tz4_out 2>/dev/null &&
    pactl set-default-source tz4_line.monitor 2>/dev/null &&
    [ "$(pactl get-default-sink 2>/dev/null)" = tz4_out ] &&
    [ "$(pactl get-default-source 2>/dev/null)" = tz4_line.monitor ]
}
# A start that fails says why and shows the stack's logs: the test then says
# no more than that the server did not come.
start_failed() {
  note "start failed: $1"
  echo "$0: $1; the logs:" >&2
  tail -n 40 "$root"/*.log >&2
}

start_server() {
  local PULSE_SERVER="unix:$setup_socket" PIPEWIRE_REMOTE=tz4-setup-core
  export PULSE_SERVER PIPEWIRE_REMOTE
  rm -f "$XDG_RUNTIME_DIR/pipewire-0"
  pipewire >"$root/pipewire.log" 2>&1 </dev/null &
  server_pids+=($!)
  if ! wait_for 100 test -S "$setup_core"; then
    echo "$0: pipewire did not start; its log:" >&2
    cat "$root/pipewire.log" >&2
    return 1
  fi
  # Graph cycles of 1024 frames (46 ms at 22050 Hz) whatever the clients ask
  # for. In the 256-frame cycles the clients' latencies give, a busy two-core
  # machine now and then has a client miss its cycle ("client too slow!" in
  # pipewire's log): the sink then plays a cycle of silence in place of the
  # tone and no pulse client is told of it, as no server underflow is
  # counted. A desktop's graph runs on a less crowded machine; the test
  # server gets the headroom instead. TZ4_TEST_PIPEWIRE_QUANTUM=0 leaves the
  # cycles to the clients' latencies, as a desktop does (for benchmarks).
  local quantum=${TZ4_TEST_PIPEWIRE_QUANTUM:-1024}
  [ "$quantum" != 0 ] && pw-metadata -n settings 0 clock.force-quantum "$quantum" >/dev/null
  start_wireplumber
  start_pipewire_pulse
  if ! wait_for 100 pactl info >/dev/null 2>&1; then
    start_failed "pipewire-pulse did not answer"
    return 1
  fi

  local sink
  for sink in tz4_out tz4_line; do
    if ! wait_for 50 sh -c "pactl list short sinks | grep -q '	$sink	'"; then
      start_failed "the sink $sink did not appear"
      return 1
    fi
  done
  if ! wait_for 100 set_defaults; then
    start_failed "the defaults did not hold"
    return 1
  fi

  # As on the PulseAudio server: a recorder on each monitor keeps the sinks'
  # clocks running, so a stream that connects gets its first sound at once.
  # Each sink drives its own graph, which runs at the rate its first stream
  # asks for: these recorders ask for the sink's own.
  if [ "${TZ4_TEST_SERVER_KEEPERS:-1}" != 0 ]; then
    parec --device=tz4_out.monitor --rate=22050 --channels=1 --format=s16le \
      --raw >/dev/null 2>&1 </dev/null &
    keeper_pids+=($!)
    parec --device=tz4_line.monitor --rate=44100 --channels=2 --format=s16le \
      --raw >/dev/null 2>&1 </dev/null &
    keeper_pids+=($!)
    wait_for 50 sh -c '[ "$(pactl list short source-outputs | wc -l)" -ge 2 ]'
  fi
  mv -f "$setup_socket" "$XDG_RUNTIME_DIR/pulse/native"
  # A second name for the daemon's socket, not a move: WirePlumber and the
  # pulse service open further connections by the name they started with.
  ln -f "$setup_core" "$XDG_RUNTIME_DIR/pipewire-0"
}

# Kills one process of the running stack and starts it again beside the
# others, then tells the test. The sinks and defaults live on without either;
# the pulse service takes clients once it answers on its setup socket.
restart_one() {
  case $1 in
    pipewire-pulse)
      stop_pids "$pipewire_pulse_pid"
      start_pipewire_pulse
      PULSE_SERVER="unix:$setup_socket" wait_for 100 pactl info >/dev/null 2>&1
      mv -f "$setup_socket" "$XDG_RUNTIME_DIR/pulse/native" ;;
    wireplumber)
      stop_pids "$wireplumber_pid"
      start_wireplumber ;;
  esac
  touch "$TZ4_TEST_SOUND_SERVER_RESTARTED"
}

start_bus || exit 1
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
trap 'requests+=(pipewire-pulse)' RTMIN+1
trap 'requests+=(wireplumber)' RTMIN+2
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
export TZ4_TEST_SOUND_SERVER_RESTARTED="$root/restarted"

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
  case $request in
    stop) halt_server ;;
    start) halt_server && start_server ;;
    *) restart_one "$request" ;;
  esac
  note "$request: done"
done
wait "$command_pid"
exit $?
