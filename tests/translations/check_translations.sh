#!/usr/bin/env bash
# Lists every text of the program without its English, and every English line left for a text
# the program no longer has; exits 1 when there is any.
#   check_translations.sh LUPDATE TS_FILE SOURCE_LIST
# To mend: cmake --build build --target update_translations, then write the English of each
# entry marked unfinished in the .ts (Qt Linguist, or by hand) and remove its type attribute.
set -euo pipefail
lupdate=${1:?lupdate}
ts=${2:?ts file}
sources=${3:?source list}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$ts" "$scratch/check.ts"
# Without -no-obsolete: a text gone from the sources stays in the copy, marked vanished.
"$lupdate" -silent -locations none "@$sources" -ts "$scratch/check.ts"
/usr/bin/python3 - "$scratch/check.ts" "$(basename "$ts")" <<'PY'
import sys
import xml.etree.ElementTree as ET

def text_of(element):
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            text += chr(int(child.get("value").lstrip("x"), 16))
        text += child.tail or ""
    return text.replace("\r\n", "\\r\\n").replace("\n", "\\n")

untranslated, stale = [], []
for message in ET.parse(sys.argv[1]).getroot().iter("message"):
    source = text_of(message.find("source"))
    translation = message.find("translation")
    kind = translation.get("type")
    if kind in ("vanished", "obsolete"):
        stale.append(source)
    elif kind == "unfinished" or not text_of(translation):
        untranslated.append(source)
for source in untranslated:
    print(f"no English in {sys.argv[2]}: {source}")
for source in stale:
    print(f"English for a text the program no longer has, in {sys.argv[2]}: {source}")
sys.exit(1 if untranslated or stale else 0)
PY
