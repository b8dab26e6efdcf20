# Installs the distribution packages that are missing, through sudo when not
# root. Sourced by scripts/run and scripts/test.

tz4_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

TZ4_BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev portaudio19-dev libasound2-dev)
TZ4_RUN_PACKAGES=(fonts-dejavu-core fonts-liberation libasound2-plugins)
TZ4_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth pulseaudio-utils)
# A private desktop accessibility bus and an assistive tool that reads it.
TZ4_TEST_PACKAGES+=(dbus-daemon libglib2.0-bin at-spi2-core python3-pyatspi)
TZ4_DIST_TEST_PACKAGES=(desktop-file-utils appstream man-db dpkg-dev file lintian)

# The tests start a private sound server. A machine whose PulseAudio service
# is PipeWire's keeps it: installing pulseaudio there would replace it.
tz4_sound_server_package() {
  if dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q 'install ok installed'; then
    return 0
  fi
  echo pulseaudio
}

tz4_build() {
  local dir="$1"
  shift
  cmake -S "$TZ4_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
