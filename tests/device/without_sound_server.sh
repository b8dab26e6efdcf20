#!/bin/bash
# Runs a command where no sound server can be reached: empty runtime and home
# folders, and server addresses that lead nowhere. TZ4_NO_SOUND_SERVER=1 tells
# the tests so. (Without a sound card as well, as on CI, nothing plays at all.)
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/tz4-nosound.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/runtime" "$root/home"
export XDG_RUNTIME_DIR="$root/runtime" HOME="$root/home"
export PULSE_SERVER="unix:$root/runtime/none" PIPEWIRE_RUNTIME_DIR="$root/runtime"
export JACK_NO_START_SERVER=1 TZ4_NO_SOUND_SERVER=1
# Nor may a client start one of its own.
printf 'autospawn = no\n' >"$root/client.conf"
export PULSE_CLIENTCONFIG="$root/client.conf"
unset TZ4_TEST_SOUND_SERVER PULSE_SINK PULSE_SOURCE
"$@"
