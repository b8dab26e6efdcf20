#!/bin/bash
# cmake --install into a scratch prefix installs exactly the program's files,
# and the desktop's own tools accept the menu entry, the metainfo and the
# manual page.
#
#   check_install.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  fail "cmake --install"
  exit 1
fi
rm -f "$prefix.log"

expected="bin/tz4panel
share/applications/tz4panel.desktop
share/doc/tz4panel/README.md
share/doc/tz4panel/changelog.gz
share/doc/tz4panel/copyright
share/doc/tz4panel/docs/screenshots/calibration.png
share/doc/tz4panel/docs/screenshots/digital.png
share/doc/tz4panel/docs/screenshots/hidden.png
share/doc/tz4panel/docs/screenshots/input-choice.png
share/doc/tz4panel/docs/screenshots/menu-record.png
share/doc/tz4panel/docs/screenshots/menu-settings.png
share/doc/tz4panel/docs/screenshots/readouts-wide.png
share/doc/tz4panel/docs/screenshots/start.png
share/doc/tz4panel/docs/screenshots/sweep-plot.png
share/doc/tz4panel/docs/screenshots/sweep.png
share/icons/hicolor/scalable/apps/tz4panel.svg
share/man/man1/tz4panel.1.gz
share/metainfo/org.example.tz4panel.metainfo.xml"
installed=$(cd "$prefix" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  fail "installed files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$installed")
fi
[ -x "$prefix/bin/tz4panel" ] || fail "bin/tz4panel is not executable"

# The installed README points only at installed files: every relative link
# target, as "](path)", is there beside it.
doc="$prefix/share/doc/tz4panel"
for target in $(grep -o '](\([^)#:]*\))' "$doc/README.md" | sed 's/^](\(.*\))$/\1/' | sort -u); do
  [ -e "$doc/$target" ] || fail "the installed README points at $target, which is not installed"
done

# Each tool must be silent: hints and warnings count as failures too.
check_quiet() {
  local what=$1
  shift
  local output
  if ! output=$("$@" 2>&1) || [ -n "$output" ]; then
    fail "$what"
    echo "$output"
  fi
}
check_quiet "desktop-file-validate" \
  desktop-file-validate "$prefix/share/applications/tz4panel.desktop"
if ! output=$(appstreamcli validate --no-net \
                "$prefix/share/metainfo/org.example.tz4panel.metainfo.xml" 2>&1); then
  fail "appstreamcli validate"
  echo "$output"
fi
# man prints the page on standard output and roff's warnings on standard error.
if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
                  "$prefix/share/man/man1/tz4panel.1.gz" 2>&1 >/dev/null) \
   || [ -n "$warnings" ]; then
  fail "man --warnings"
  echo "$warnings"
fi

[ "$failures" -eq 0 ] && echo "install: expected files, all valid"
[ "$failures" -eq 0 ]
