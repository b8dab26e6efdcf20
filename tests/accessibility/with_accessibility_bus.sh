#!/bin/bash
# Runs a command with a desktop accessibility bus of its own: a private
# session bus (dbus-run-session) on which at-spi-bus-launcher starts the
# accessibility bus and its registry, so that Qt programs started by the
# command register there and an assistive tool (pyatspi) can read them. The
# user's own session and screen reader are never touched.
#
#   with_accessibility_bus.sh COMMAND [ARGS...]
#
# The command runs with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (Qt then needs no
# screen reader to announce itself) and TZ4_PYTHON_WITH_PYATSPI naming a
# Python that has pyatspi. When a tool is missing the exit status is 77,
# which ctest reports as skipped. The launcher is stopped by its process id;
# dbus-run-session ends the session bus.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

skip() {
  echo "$0: $1; skipping" >&2
  exit 77
}

if [ -z "${TZ4_PRIVATE_SESSION_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || skip "dbus-run-session not found (package dbus-daemon)"
  command -v gdbus >/dev/null || skip "gdbus not found (package libglib2.0-bin)"
  launcher=
  for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
  done
  [ -n "$launcher" ] || skip "at-spi-bus-launcher not found (package at-spi2-core)"
  python=
  # The distribution's Python carries python3-pyatspi; another one first on
  # PATH (a virtual environment, pyenv) usually does not.
  for candidate in /usr/bin/python3 "$(command -v python3)"; do
    if [ -x "$candidate" ] && "$candidate" -c 'import pyatspi' 2>/dev/null; then
      python=$candidate
      break
    fi
  done
  [ -n "$python" ] || skip "no python3 with pyatspi (package python3-pyatspi)"
  export TZ4_PRIVATE_SESSION_BUS=1 TZ4_AT_SPI_BUS_LAUNCHER="$launcher" TZ4_PYTHON_WITH_PYATSPI="$python"
  unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
  # The session bus warns as root that it cannot raise its file limit.
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v --line-buffered 'Failed to set fd limit' >&2)
fi

"$TZ4_AT_SPI_BUS_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
stop_launcher() {
  kill "$launcher_pid" 2>/dev/null
  wait "$launcher_pid" 2>/dev/null
}
trap stop_launcher EXIT
trap 'exit 130' INT TERM

ready=
for _ in $(seq 100); do
  if gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
       --method org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    ready=1
    break
  fi
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "$0: the accessibility bus did not start" >&2
  exit 1
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
