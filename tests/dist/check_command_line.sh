#!/bin/bash
# The program's command line: Qt's own options pass, --record wants its file,
# anything else is refused with status 2; --help, --version and a refusal need
# no display.
#
#   check_command_line.sh PROGRAM VERSION
set -u
program=$1
version=$2
usage='Použití: tz4panel [VOLBA]'
failures=0
scratch=$(mktemp -d)
errfile=$scratch/stderr
trap 'rm -rf "$scratch"' EXIT

# Runs the program with the arguments after "--"; checks its exit status and
# the first line of its standard output (or standard error, for "err:").
expect() {
  local status=$1 first=$2
  shift 3
  local out err got
  out=$(timeout 20 "$@" 2>"$errfile")
  got=$?
  err=$(cat "$errfile")
  local line
  case $first in
    err:*) first=${first#err:}; line=$(head -n 1 <<<"$err") ;;
    *) line=$(head -n 1 <<<"$out") ;;
  esac
  if [ "$got" -ne "$status" ] || [ "$line" != "$first" ]; then
    echo "FAIL: ${*:2}: status $got (expected $status), first line '$line' (expected '$first')"
    failures=$((failures + 1))
  fi
  # A refusal is one line followed by the usage.
  if [ "$status" -eq 2 ] && [ "$(sed -n 2p <<<"$err")" != "$usage" ]; then
    echo "FAIL: ${*:2}: the usage does not follow the refusal"
    failures=$((failures + 1))
  fi
}

# No display at all: --help and --version must not need one.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program")
expect 0 "$usage" -- "${headless[@]}" --help
expect 0 "$usage" -- "${headless[@]}" -h
expect 0 "tz4panel $version" -- "${headless[@]}" --version
# The first argument decides.
expect 0 "$usage" -- "${headless[@]}" --help --bogus
# Nor does a refusal, also after Qt's own options.
expect 2 'err:tz4panel: neznámá volba „--bogus“' -- "${headless[@]}" --bogus
expect 2 'err:tz4panel: nečekaný argument „measurement.txt“' -- "${headless[@]}" measurement.txt
expect 2 'err:tz4panel: neznámá volba „--bogus“' -- "${headless[@]}" -style fusion -reverse --bogus
expect 0 "tz4panel $version" -- "${headless[@]}" --platform offscreen --version

# With a platform, and a runtime folder as a desktop session has (else Qt
# warns about it first).
qt=(env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch" "$program")
expect 2 'err:tz4panel: neznámá volba „--bogus“' -- "${qt[@]}" --bogus
expect 2 'err:tz4panel: neznámá volba „--bogus“' -- "${qt[@]}" --bogus --help
expect 2 'err:tz4panel: nečekaný argument „measurement.txt“' -- "${qt[@]}" measurement.txt
expect 2 'err:tz4panel: neznámá volba „--bogus“' -- "${qt[@]}" -style fusion --bogus
expect 0 "tz4panel $version" -- env XDG_RUNTIME_DIR="$scratch" "$program" -platform offscreen --version
# --record takes one file name and nothing after it.
expect 2 'err:tz4panel: volba „--record“ potřebuje jméno souboru' -- "${qt[@]}" --record
expect 2 'err:tz4panel: volba „--record“ potřebuje jméno souboru' -- "${qt[@]}" --record=
expect 2 'err:tz4panel: nečekaný argument „extra“' -- "${qt[@]}" --record log.csv extra
# --remote goes with the other options; its port must be one.
expect 2 'err:tz4panel: „--remote=0“: port musí být číslo od 1 do 65535' -- "${qt[@]}" --remote=0
expect 2 'err:tz4panel: „--remote=x“: port musí být číslo od 1 do 65535' -- "${qt[@]}" --remote=x --help
expect 0 "tz4panel $version" -- "${qt[@]}" --remote=6000 --version

# A display named but not to be opened (a remote one that does not answer, a
# screen the X server does not have): the plain line and status 1, not Qt's
# abort.
nodisplay='err:tz4panel: no display; run it in a desktop session'
bad=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch")
expect 1 "$nodisplay" -- "${bad[@]}" DISPLAY=localhost:10.0 "$program"
if command -v xvfb-run >/dev/null; then
  expect 1 "$nodisplay" -- xvfb-run -a "${bad[@]}" sh -c 'DISPLAY="$DISPLAY.5" exec "$0"' "$program"
fi

# A log that cannot be opened ends an unattended start at once, before the
# window and the sound: one line on standard error, status 1.
mkfifo "$scratch/fifo"
for file in /nonexistent/dir/x.csv "$scratch/fifo" "$scratch"; do
  expect 1 "err:tz4panel: cannot open the log file $file: $(
    case $file in
      /nonexistent/*) echo 'No such file or directory' ;;
      */fifo) echo 'no process reads from the pipe' ;;
      *) echo 'Is a directory' ;;
    esac)" -- "${qt[@]}" --record "$file"
  if [ "$(wc -l <"$errfile")" -ne 1 ]; then
    echo "FAIL: --record $file: more than one line on standard error:"
    cat "$errfile"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "command line: all cases pass"
[ "$failures" -eq 0 ]
