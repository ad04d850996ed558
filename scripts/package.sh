#!/usr/bin/env bash
# Builds the Debian package the README's "Install" section describes, in Release in its own
# folder (build-package), and checks it: the file list, the control fields, the manual pages,
# the icons, the packaged program's version, and lintian with no error.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-package
passed=0
failed=0
check() {  # check NAME COMMAND...: one line for each check
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "package: ok   $name"
  else
    failed=$((failed + 1))
    echo "package: FAIL $name"
  fi
}

echo "package: building in $build (Release) and running cpack -G DEB"
mkdir -p "$build"
# Debian's own compiler and linker flags, every hardening feature on.
# Given on the command line, not through the environment, so that they also reach a build
# folder configured before.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
rm -f "$build"/*.deb
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIMAR_TESTS=OFF -DFOLIMAR_BENCH=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >"$build/build.log" 2>&1 ||
  ! cmake --build "$build" -j 2 >>"$build/build.log" 2>&1 ||
  ! (cd "$build" && cpack -G DEB >>build.log 2>&1); then
  tail -n 40 "$build/build.log"
  echo "0 passed, 1 failed"
  exit 1
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/folimar_${version}_${arch}.deb
check "the package is $deb" test -f "$deb"
[ -f "$deb" ] || { echo "$passed passed, $failed failed"; exit 1; }

expected_files="./usr/bin/folimar
./usr/bin/folimar-convert
./usr/share/applications/folimar.desktop
./usr/share/doc/folimar/changelog.gz
./usr/share/doc/folimar/copyright
./usr/share/icons/hicolor/16x16/apps/folimar.png
./usr/share/icons/hicolor/256x256/apps/folimar.png
./usr/share/icons/hicolor/32x32/apps/folimar.png
./usr/share/icons/hicolor/48x48/apps/folimar.png
./usr/share/locale/ru/LC_MESSAGES/folimar.mo
./usr/share/man/man1/folimar-convert.1.gz
./usr/share/man/man1/folimar.1.gz
./usr/share/man/ru/man1/folimar-convert.1.gz
./usr/share/man/ru/man1/folimar.1.gz"
files=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {print $6}' | sort)
check "the files are the programs, the menu entry, the icons, the catalogue, the manual pages in both languages and the docs" \
  test "$files" = "$expected_files"
[ "$files" = "$expected_files" ] || diff <(echo "$expected_files") <(echo "$files")
check "every file belongs to root" test -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package: folimar" test "$(field Package)" = folimar
check "Version: $version (the project's)" test "$(field Version)" = "$version"
check "Architecture: $arch" test "$(field Architecture)" = "$arch"
check "a maintainer and a section" test -n "$(field Maintainer)" -a -n "$(field Section)"
depends=$(field Depends)
echo "package: Depends: $depends"
for package in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libfreetype6 libfontconfig1 \
  fonts-wine fonts-dejavu-core hyphen-ru hyphen-en-us qt6-translations-l10n libhyphen0 libpng16-16 libdeflate0; do
  check "depends on $package" grep -qxF "$package" < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
done

unpacked=$(mktemp -d /tmp/folimar-package.XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
check "the packaged folimar-convert says its version" \
  test "$("$unpacked/usr/bin/folimar-convert" --version)" = "folimar-convert $version"
check "the packaged window keeps its version block for the About box" \
  grep -q '\.folimar_version' < <(readelf -S "$unpacked/usr/bin/folimar")
manual=$(zcat "$unpacked/usr/share/man/man1/folimar-convert.1.gz")
check "folimar-convert.1 names the version" grep -q "^\.TH FOLIMAR-CONVERT \"1\" .*\"folimar-convert $version\"" <<<"$manual"
for part in '^\.SH EXAMPLES' '^\.SH OPTIONS' 'jobs' 'recursive' 'OUTPUT_DIR'; do
  check "folimar-convert.1 holds $part" grep -q -- "$part" <<<"$manual"
done
check "folimar.1 is there" grep -q '^\.SH NAME' <(zcat "$unpacked/usr/share/man/man1/folimar.1.gz")
# The Russian pages: help2man's own headings in Russian, the options as --lang ru --help words them.
manual_ru=$(zcat "$unpacked/usr/share/man/ru/man1/folimar-convert.1.gz")
for part in '^\.SH ИМЯ' '^\.SH ПАРАМЕТРЫ' '^\.SH ПРИМЕРЫ' 'Показать эту справку и выйти' 'OUTPUT_DIR'; do
  check "the Russian folimar-convert.1 holds $part" grep -q -- "$part" <<<"$manual_ru"
done
check "the Russian folimar-convert.1 names the version" grep -q "^\.TH FOLIMAR-CONVERT \"1\" .*\"folimar-convert $version\"" <<<"$manual_ru"
check "the Russian folimar.1 is there" grep -q '^\.SH ИМЯ' <(zcat "$unpacked/usr/share/man/ru/man1/folimar.1.gz")
for size in 16 32 48 256; do
  check "the ${size}x$size icon is $size pixels a side" \
    grep -q "PNG image data, $size x $size" <(file "$unpacked/usr/share/icons/hicolor/${size}x$size/apps/folimar.png")
done

echo "package: lintian"
lintian --fail-on error --display-level ">=warning" "$deb" 2>&1 | grep -v 'running with root privileges' >"$build/lintian.log"
status=${PIPESTATUS[0]}
sed 's/^/package:   /' "$build/lintian.log"
check "lintian reports no error" test "$status" -eq 0

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
