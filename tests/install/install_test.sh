#!/usr/bin/env bash
# What `cmake --install` and `cpack` deliver: the program, its desktop
# entry and AppStream description (both valid), its icons at 48 px and
# scalable, and the demo collection, which the installed program reads.
# Usage: install_test.sh BUILD-FOLDER
set -u
BUILD=${1:?build folder}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
failures=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

PREFIX=$TMP/usr
check "the tree installs" cmake --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log"
for f in bin/kniga share/applications/kniga.desktop share/metainfo/ru.kniga.reader.metainfo.xml \
         share/icons/hicolor/scalable/apps/kniga.svg share/icons/hicolor/48x48/apps/kniga.png \
         share/kniga/demo/name.ini; do
  check "$f is installed" test -f "$PREFIX/$f"
done
module=$(ls "$PREFIX"/lib/kniga/kniga-print.so "$PREFIX"/lib/*/kniga/kniga-print.so 2>/dev/null | head -n1)
check "the print module is installed in the library folder" test -n "$module"
# Printing loads its library at the first print, not at every start.
check "the program does not link the print support library" \
  bash -c "! readelf -d '$PREFIX/bin/kniga' | grep -q PrintSupport"
# Nor the book and index libraries: they are opened at the first book or index.
check "the program does not link libzip, chmlib or SQLite" \
  bash -c "! readelf -d '$PREFIX/bin/kniga' | grep -E -q 'NEEDED.*(libzip|libchm|libsqlite)'"
check "the desktop entry is valid" desktop-file-validate "$PREFIX/share/applications/kniga.desktop"
check "the AppStream description is valid" \
  appstreamcli validate --no-net "$PREFIX/share/metainfo/ru.kniga.reader.metainfo.xml"
check "the 48 px icon is 48 by 48" \
  bash -c "file '$PREFIX/share/icons/hicolor/48x48/apps/kniga.png' | grep -q '48 x 48'"
check "the installed program answers --version" bash -c "'$PREFIX/bin/kniga' --version | grep -q kniga"
check "the installed program reads the installed demo" \
  bash -c "env -u DISPLAY '$PREFIX/bin/kniga' --dump '$PREFIX/share/kniga/demo/book/index.htm' --width 500 | grep -q '^  *line '"

if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  check "cpack makes a Debian package" \
    cpack -G DEB -B "$TMP/package" --config "$BUILD/CPackConfig.cmake" >"$TMP/cpack.log" 2>&1
  deb=$(ls "$TMP"/package/*.deb 2>/dev/null | head -n1)
  check "the package is there" test -n "$deb"
  if [ -n "$deb" ]; then
    dpkg-deb -c "$deb" >"$TMP/contents"
    for f in usr/bin/kniga usr/share/applications/kniga.desktop usr/share/icons/hicolor/48x48/apps/kniga.png \
             usr/share/metainfo/ru.kniga.reader.metainfo.xml usr/share/kniga/demo/name.ini; do
      check "the package holds $f" grep -q "\./$f\$" "$TMP/contents"
    done
    check "the package holds the print module" grep -q "/kniga/kniga-print\.so\$" "$TMP/contents"
    check "the package depends on the print support library the module needs" \
      bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6printsupport6"
    check "the package depends on Qt and the fonts" \
      bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6 && dpkg-deb -f '$deb' Depends | grep -q fonts-liberation && dpkg-deb -f '$deb' Depends | grep -q libzip4 && dpkg-deb -f '$deb' Depends | grep -q libsqlite3-0 && dpkg-deb -f '$deb' Depends | grep -q libchm1"
  fi
else
  echo "dpkg-dev missing: the package is not checked"
fi

[ "$failures" -eq 0 ] || { cat "$TMP/install.log" "$TMP/cpack.log" 2>/dev/null | tail -20; exit 1; }
echo "all checks passed"
