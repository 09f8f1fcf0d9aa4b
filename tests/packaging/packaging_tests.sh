#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and builds the Debian package,
# then checks what a user and Debian's tools see: the installed files, the
# desktop entry, the man pages, the programs running from where they were
# installed, and lintian's verdict on the package.
#   packaging_tests.sh BUILD_DIR VERSION EDITOR_IN_BUILD_TREE|-
# (EDITOR is "-" in a build without the editor window.)
set -u
build=$1 version=$2 editor=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
check() { local name=$1; shift; if "$@"; then ok; else bad "$name"; fi; }

# --- cmake --install into a DESTDIR, as a distribution's build would ---
dest=$work/dest
if DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then ok; else
  bad "cmake --install"; cat "$work/install.log"; fi
usr=$dest/usr
for f in bin/varnoleth-cli share/man/man1/varnoleth-cli.1.gz share/bash-completion/completions/varnoleth-cli \
         share/doc/varnoleth/README.md share/doc/varnoleth/copyright share/doc/varnoleth/changelog.gz; do
  check "installed $f" test -f "$usr/$f"
done
check "installed varnoleth-cli is executable" test -x "$usr/bin/varnoleth-cli"

# The installed command-line tool runs from where it was installed.
if out=$("$usr/bin/varnoleth-cli" --version 2>&1) && [ "$out" = "varnoleth-cli $version" ]; then ok; else
  bad "installed varnoleth-cli --version printed '$out'"; fi

# Man pages: no complaint from man, every subcommand of the tool and its exit
# codes described.
for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  check "man $(basename "$page") without warnings: $warnings" test -z "$warnings"
done
cli_page=$(MANWIDTH=200 man -l "$usr/share/man/man1/varnoleth-cli.1.gz" 2>/dev/null)
commands=$("$usr/bin/varnoleth-cli" --help | awk '/^[^ ].*:$/ { f = ($0 == "Subcommands:"); next } f && NF { print $1 }')
check "varnoleth-cli --help lists subcommands" test -n "$commands"
name_line=$(awk '/^NAME/ { f = 1; next } /^[A-Z]/ { f = 0 } f' <<<"$cli_page" | tr -s ' \n' ' ')
for command in $commands; do
  check "varnoleth-cli(1) describes '$command'" grep -q "^ *varnoleth-cli $command " <<<"$cli_page"
  check "varnoleth-cli(1)'s NAME line lists '$command': $name_line" grep -qE "[:,] $command(,| *$)" <<<"$name_line"
done
exit_status=$(awk '/^EXIT STATUS/ { f = 1; next } /^[A-Z]/ { f = 0 } f && /^ +[0-9]+ / { print $1 }' <<<"$cli_page" | tr '\n' ' ')
check "varnoleth-cli(1) lists exit codes 0 to 4, got '$exit_status'" test "$exit_status" = "0 1 2 3 4 "

if [ "$editor" != - ]; then
  id=io.github.varnoleth.Varnoleth
  for f in bin/varnoleth share/man/man1/varnoleth.1.gz share/applications/$id.desktop \
           share/icons/hicolor/scalable/apps/$id.svg; do
    check "installed $f" test -f "$usr/$f"
  done
  # Each PNG icon sits in the folder of its own size.
  for size in 16 22 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    check "icon $png is ${size}x${size}" grep -q ", $size x $size," <<<"$(file "$png")"
  done
  check "desktop-file-validate" desktop-file-validate "$usr/share/applications/$id.desktop"
  check "installed share/metainfo/$id.metainfo.xml" test -f "$usr/share/metainfo/$id.metainfo.xml"
  if out=$(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" 2>&1); then ok; else
    bad "appstreamcli validate"; echo "$out"; fi
  check "desktop entry passes a file with %f" grep -qx 'Exec=varnoleth %f' "$usr/share/applications/$id.desktop"
  check "desktop entry names the installed icon" grep -qx "Icon=$id" "$usr/share/applications/$id.desktop"
  # The Help page's documentation: installed beside the programs, and in the
  # build tree beside the editor.
  check "installed README where the editor looks" test -f "$usr/bin/../share/doc/varnoleth/README.md"
  check "README beside the editor in the build tree" test -f "$(dirname "$editor")/README.md"
fi

# --- the Debian package ---
if (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1); then ok; else
  bad "cpack -G DEB"; cat "$work/cpack.log"; fi
deb=$work/deb/varnoleth_${version}_$(dpkg --print-architecture).deb
check "package named $(basename "$deb")" test -f "$deb"
if [ -f "$deb" ]; then
  depends=$(dpkg-deb -f "$deb" Depends)
  check "Depends names libc6 from the binaries: $depends" grep -q 'libc6 (>=' <<<"$depends"
  if [ "$editor" != - ]; then
    check "Depends names Qt 6 Widgets: $depends" grep -q 'libqt6widgets6' <<<"$depends"
    check "Depends names Qt's platform plugins: $depends" grep -q 'qt6-qpa-plugins' <<<"$depends"
  fi
  for field in Maintainer Description Section; do
    check "package field $field" test -n "$(dpkg-deb -f "$deb" "$field")"
  done
  # The package holds what cmake --install installs, under /usr.
  diff <(cd "$dest" && find . -type f | sort) <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort) \
    >"$work/contents.diff" && ok || { bad "package contents differ from the installed tree"; cat "$work/contents.diff"; }
  # lintian: no error and no warning (info tags are shown, not failed on).
  if lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1; then ok; else
    bad "lintian"; fi
  grep -v 'running with root privileges' "$work/lintian.log"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
