#!/bin/bash
# Builds the Debian package once from the finished build and checks what it
# holds and what it declares; lintian, where installed, must report no errors.
#
#   check_deb.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! (cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$out"/tz4panel_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one tz4panel_*.deb, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
for field in Package Version Architecture Maintainer Section Depends Description Homepage; do
  grep -q "^ $field: ." <<<"$info" || fail "control field $field missing or empty"
done
# The dependencies come from the libraries the program really links.
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" || fail "Depends lacks the linked Qt library"
grep -q '^ Depends:.*libqt6charts6' <<<"$info" || fail "Depends lacks Qt Charts, which the sweep plot links"
grep -q '^ Depends:.*qt6-translations-l10n' <<<"$info" || fail "Depends lacks Qt's translations, which make the standard dialogs Czech"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/bin/tz4panel \
            ./usr/share/applications/tz4panel.desktop \
            ./usr/share/icons/hicolor/scalable/apps/tz4panel.svg \
            ./usr/share/metainfo/org.example.tz4panel.metainfo.xml \
            ./usr/share/man/man1/tz4panel.1.gz \
            ./usr/share/doc/tz4panel/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done

if command -v lintian >/dev/null; then
  report=$(lintian "$deb" 2>&1)
  if grep -q '^E:' <<<"$report"; then
    fail "lintian reports errors"
  fi
  echo "$report"
else
  echo "lintian not installed: not run"
fi

[ "$failures" -eq 0 ] && echo "package: $(basename "$deb") holds the expected files"
[ "$failures" -eq 0 ]
