#!/bin/bash
# Unpacks PipeWire's ALSA plugin (Debian package pipewire-alsa) into DIR for
# the tests, without installing it: the package would replace the machine's
# ALSA default and conflicts with pulseaudio. Prints the folder holding the
# two plugin libraries; exit status 1 when the package cannot be had.
#
#   private_pipewire_alsa.sh DIR
set -u
dir=$1
find_plugins() {
  find "$dir" -name libasound_module_pcm_pipewire.so -printf '%h\n' 2>/dev/null | head -1
}
found=$(find_plugins)
if [ -z "$found" ]; then
  mkdir -p "$dir" || exit 1
  download=$(mktemp -d) || exit 1
  (cd "$download" && apt-get download pipewire-alsa >/dev/null 2>&1 &&
    dpkg -x pipewire-alsa_*.deb "$dir")
  rm -rf "$download"
  found=$(find_plugins)
fi
[ -n "$found" ] || exit 1
echo "$found"
