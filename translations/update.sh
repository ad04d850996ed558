#!/usr/bin/env bash
# Gathers every message of the sources into the catalogues: the core's and the command line's
# Tr()/TrN() texts into folimar.pot and ru.po (gettext), the window's tr() texts into
# folimar_ru.ts (Qt Linguist). New texts arrive untranslated; word them in the files, then
# rebuild. With --check nothing is written: it fails when any text lacks its Russian wording.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate6 || echo /usr/lib/qt6/bin/lupdate)
lconvert=$(command -v lconvert6 || echo /usr/lib/qt6/bin/lconvert)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

gather_core() {
  find core cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
      --keyword= --keyword=Tr:1 --keyword=TrN:1,2 --keyword=TrC:1c,2 --keyword=TR_NOOP:1 --add-comments=TRANSLATORS: \
      --package-name=folimar --msgid-bugs-address=folimar@tarnwick.example --no-location --sort-output --no-wrap
}

gather_window() {
  "$lupdate" -silent -locations none -no-obsolete -source-language en -target-language ru -I . \
    window -ts "$1" 2>&1 | grep -v "XDG_RUNTIME_DIR\|Ignoring definition" || true
}

if [ "${1:-}" = "--check" ]; then
  gather_core "$scratch/folimar.pot"
  cp translations/folimar_ru.ts "$scratch/folimar_ru.ts"
  gather_window "$scratch/folimar_ru.ts"
  "$lconvert" -i "$scratch/folimar_ru.ts" -o "$scratch/window.po" 2>/dev/null
  status=0
  # msgcmp fails for a message the catalogue lacks, or leaves untranslated or fuzzy.
  msgcmp translations/ru.po "$scratch/folimar.pot" || status=1
  # The window's file against its own texts: fails for any left unfinished or empty.
  msgcmp "$scratch/window.po" "$scratch/window.po" || status=1
  exit $status
fi

gather_core translations/folimar.pot
msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-location --sort-output --no-wrap translations/ru.po translations/folimar.pot
gather_window translations/folimar_ru.ts
