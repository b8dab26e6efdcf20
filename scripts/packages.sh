# Installs the distribution packages that are missing, through sudo when not
# root. Sourced by scripts/run and scripts/test.

tz4_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    tz4_installed "$pkg" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

TZ4_BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libpulse-dev libasound2-dev)
# Native streams on a PipeWire desktop.
TZ4_BUILD_PACKAGES+=(libpipewire-0.3-dev)
# The sweep plot; Debian's Qt Charts needs the OpenGL development files to be found
# by CMake, but does not depend on them.
TZ4_BUILD_PACKAGES+=(qt6-charts-dev libqt6opengl6-dev)
# The plot's vector export.
TZ4_BUILD_PACKAGES+=(qt6-svg-dev)
TZ4_RUN_PACKAGES=(fonts-dejavu-core fonts-liberation libasound2-plugins)
# Qt's own Czech texts: the standard dialogs and their buttons.
TZ4_RUN_PACKAGES+=(qt6-translations-l10n)
TZ4_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth pulseaudio-utils)
# A private desktop accessibility bus and an assistive tool that reads it.
TZ4_TEST_PACKAGES+=(dbus-daemon libglib2.0-bin at-spi2-core python3-pyatspi)
# The screen reader itself, for tests/accessibility/orca_session.sh.
TZ4_TEST_PACKAGES+=(orca speech-dispatcher xdotool)
# Remote control's clients, as lab scripts use them.
TZ4_TEST_PACKAGES+=(python3-pyvisa python3-pyvisa-py lxi-tools)
TZ4_DIST_TEST_PACKAGES=(desktop-file-utils appstream man-db dpkg-dev file lintian)

tz4_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The tests on real devices run on private sound servers of their own: a
# PulseAudio server and a PipeWire stack. Only those that install without
# replacing the machine's own sound service are installed; the tests of a
# missing one are skipped.
#   neither installed (CI, a headless machine): both;
#   PipeWire's pulse service (a PipeWire desktop): the PipeWire stack only;
#   PulseAudio without it: PulseAudio only (PipeWire's pulse service would
#   take the session's pulse socket over at the next login).
tz4_sound_server_packages() {
  local pipewire=(pipewire pipewire-pulse wireplumber dbus-daemon)
  if tz4_installed pipewire-pulse; then
    echo "${pipewire[@]}"
  elif tz4_installed pulseaudio; then
    echo pulseaudio
  else
    echo pulseaudio "${pipewire[@]}"
  fi
}

tz4_build() {
  local dir="$1"
  shift
  cmake -S "$TZ4_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
