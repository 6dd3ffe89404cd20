#!/usr/bin/env bash
# Lists every text of the program without its English (or with English that drops or adds a
# %1, %2...), every English line left for a text the program no longer has, and every entry of the text tables not marked for translation (lupdate
# cannot see those); exits 1 when there is any.
#   check_translations.sh LUPDATE TS_FILE SOURCE_LIST TABLE...
# To mend: cmake --build build --target update_translations, then write the English of each
# entry marked unfinished in the .ts (Qt Linguist, or by hand) and remove its type attribute.
set -euo pipefail
lupdate=${1:?lupdate}
ts=${2:?ts file}
sources=${3:?source list}
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$ts" "$scratch/check.ts"
# Without -no-obsolete: a text gone from the sources stays in the copy, marked vanished.
"$lupdate" -silent -locations none "@$sources" -ts "$scratch/check.ts"
/usr/bin/python3 - "$scratch/check.ts" "$(basename "$ts")" "$@" <<'PY'
import re
import sys
import xml.etree.ElementTree as ET

# A table's entries: "inline constexpr ... Name[] = <initializer>;". Each string literal in an
# initializer is to stand inside QT_TRANSLATE_NOOP; the k-named constants are no texts.
LITERAL = r'"(?:[^"\\]|\\.)*"'
ENTRY = re.compile(r'inline constexpr (?:const )?char\s*\*?\s*(\w+)[^=]*=\s*((?:[^;"]|' + LITERAL + r')*);')
MARKED = re.compile(r'QT_TRANSLATE_NOOP\(\s*"kt540"\s*,\s*(?:' + LITERAL + r'\s*)+\)')
unmarked = []
for table in sys.argv[3:]:
    with open(table, encoding="utf-8") as source:
        code = source.read()
    for entry in ENTRY.finditer(code):
        if entry.group(1).startswith("k"):
            continue
        # Adjacent literals are one text.
        for run in re.finditer(r'(?:' + LITERAL + r'\s*)+', MARKED.sub("", entry.group(2))):
            literal = " ".join(re.findall(LITERAL, run.group(0)))
            if literal != '""':
                unmarked.append(f"{table.split('/src/')[-1]}: {entry.group(1)} = {literal}")

def text_of(element):
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            text += chr(int(child.get("value").lstrip("x"), 16))
        text += child.tail or ""
    return text.replace("\r\n", "\\r\\n").replace("\n", "\\n")

untranslated, stale, mismatched = [], [], []
for message in ET.parse(sys.argv[1]).getroot().iter("message"):
    source = text_of(message.find("source"))
    translation = message.find("translation")
    kind = translation.get("type")
    if kind in ("vanished", "obsolete"):
        stale.append(source)
    elif kind == "unfinished" or not text_of(translation):
        untranslated.append(source)
    elif sorted(set(re.findall(r"%\d", source))) != sorted(set(re.findall(r"%\d", text_of(translation)))):
        # A place for a value lost or added: the English would show another text or a bare %1.
        mismatched.append(f"{source} -> {text_of(translation)}")
for entry in unmarked:
    print(f"not marked for translation (wrap it in QT_TRANSLATE_NOOP(\"kt540\", ...)): {entry}")
for source in untranslated:
    print(f"no English in {sys.argv[2]}: {source}")
for pair in mismatched:
    print(f"English without the same %1, %2... as the source, in {sys.argv[2]}: {pair}")
for source in stale:
    print(f"English for a text the program no longer has, in {sys.argv[2]}: {source}")
sys.exit(1 if untranslated or stale or unmarked or mismatched else 0)
PY
