#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by run.sh and test.sh; safe to run again and again.
set -euo pipefail

folimar_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libcli11-dev libfreetype-dev libfontconfig-dev
  fonts-wine fonts-dejavu-core
  # A font whose character map gives Latin codes Greek letters, which the font finder passes over.
  fonts-urw-base35
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  time
  # Typography, page encoders, book readers and Unicode layout.
  libhyphen-dev hyphen-ru hyphen-en-us libpng-dev libdeflate-dev libzip-dev libxml2-dev libicu-dev
  fonts-unifont xfonts-wqy
  # Pictures in books: covers and illustrations.
  libjpeg62-turbo-dev libgif-dev
  # Whole-program window tests on a real X server, Qt's own translations, packaging.
  xvfb openbox xdotool x11-utils qt6-translations-l10n help2man lintian dpkg-dev file
  # The Russian locale's source, compiled in the build tree for the Russian manual page.
  locales
  # Translation catalogues: msgfmt, xgettext and msgcmp; Qt Linguist's lupdate and lrelease.
  gettext qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  # Real readers that tests check written files with.
  netpbm zip unzip
  # Real Russian prose for the typography figures (bench/make-prose.sh).
  fortunes-ru
)
if [ "${FOLIMAR_EXTRA_PACKAGES:-}" != "" ]; then
  read -r -a extra <<<"$FOLIMAR_EXTRA_PACKAGES"
  folimar_packages+=("${extra[@]}")
fi

missing=()
for package in "${folimar_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#folimar_packages[@]} packages are installed"
else
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
