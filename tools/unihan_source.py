"""Reader for the Unihan database shared by the table generators in this folder.

Source: the Unihan database of the Unicode Character Database, as installed by
the Debian package unicode-data (/usr/share/unicode/Unihan_*.txt.bz2, or a
plain or zipped Unihan of the same layout).
Licence of the data: Unicode License Agreement - Data Files and Software,
Copyright (c) 1991-2022 Unicode, Inc.; see https://www.unicode.org/copyright.html.
Tables derived from it are modified data files in the sense of that licence
and say so in their header.

Python 3, standard library only.
"""

import bz2
import io
import os
import unicodedata
import zipfile

DEFAULT_DIR = "/usr/share/unicode"

LICENCE_NOTICE = (
    "Derived (modified) from the Unihan database, Copyright (c) 1991-2022 Unicode, Inc.,\n"
    "under the Unicode License Agreement - Data Files and Software\n"
    "(https://www.unicode.org/copyright.html)."
)


def _open_part(directory, part):
    """Text stream of Unihan_<part>.txt in whichever form the directory holds."""
    base = os.path.join(directory, f"Unihan_{part}.txt")
    if os.path.exists(base):
        return open(base, encoding="utf-8")
    if os.path.exists(base + ".bz2"):
        return bz2.open(base + ".bz2", "rt", encoding="utf-8")
    archive = os.path.join(directory, "Unihan.zip")
    if os.path.exists(archive):
        with zipfile.ZipFile(archive) as zf:
            data = zf.read(f"Unihan_{part}.txt")
        return io.StringIO(data.decode("utf-8"))
    raise FileNotFoundError(f"Unihan_{part}.txt not found under {directory} (install unicode-data)")


# Where each field lives in Unicode 15.0 (kRSUnicode and kTotalStrokes moved
# to IRGSources in 13.0).
_FIELD_PART = {
    "kMandarin": "Readings",
    "kPhonetic": "DictionaryLikeData",
    "kRSUnicode": "IRGSources",
    "kTotalStrokes": "IRGSources",
    "kTraditionalVariant": "Variants",
    "kSimplifiedVariant": "Variants",
    "kSemanticVariant": "Variants",
    "kSpecializedSemanticVariant": "Variants",
    "kZVariant": "Variants",
}


def load_fields(fields, directory=DEFAULT_DIR):
    """{field: {code point: raw value}} for the named fields."""
    result = {field: {} for field in fields}
    parts = sorted({_FIELD_PART[field] for field in fields})
    for part in parts:
        with _open_part(directory, part) as stream:
            for line in stream:
                if line.startswith("#") or not line.strip():
                    continue
                code, field, value = line.rstrip("\n").split("\t", 2)
                if field in result:
                    result[field][int(code[2:], 16)] = value
    return result


def unicode_version(directory=DEFAULT_DIR):
    """The version named in ReadMe.txt, or 'unknown'."""
    try:
        with open(os.path.join(directory, "ReadMe.txt"), encoding="utf-8") as f:
            for line in f:
                if "for Version" in line:
                    return line.split("Version", 1)[1].split()[0]
    except OSError:
        pass
    return "unknown"


def toneless(reading):
    """A kMandarin reading without tone marks, u-umlaut written u, lower case ASCII."""
    decomposed = unicodedata.normalize("NFD", reading)
    letters = "".join(c for c in decomposed if not unicodedata.combining(c))
    return letters.lower()


def mandarin_readings(value):
    """All readings of a kMandarin value, toneless, in the order given."""
    return [toneless(r) for r in value.split()]
