#!/usr/bin/env python3
"""Generates src/transforms/data/martian_table.inc: the 2,826 pairs of the
Martian-script (火星文) table, a simplified GB2312 hanzi and a look-alike
GBK character for each.

Source: Unihan database fields kMandarin (readings), kPhonetic (phonetic
groups after Casey), kRSUnicode (radical and residual strokes),
kTotalStrokes and the variant fields kTraditionalVariant, kSimplifiedVariant,
kSemanticVariant, kSpecializedSemanticVariant, kZVariant (Debian package
unicode-data, /usr/share/unicode/Unihan_*.txt.bz2); character sets from
Python's gb2312 and gbk codecs.
Licence of the data: Unicode License Agreement - Data Files and Software,
Copyright (c) 1991-2022 Unicode, Inc. (https://www.unicode.org/copyright.html).
The generated table is a modified data file in the sense of that licence.

The rule
--------
Rows 1-14 are fixed (FIXED_ROWS): the twelve well-known first rows, then
化 and 华 both as 囮, the table's best-known repeat (a lookup takes the first
occurrence, so 囮 reads back as 化). Every further row pairs a simplified
character S (a GB2312 hanzi, B0A1-F7FE) with a look-alike M such that

  * M is a two-byte GBK character outside GB2312, in the CJK Unified
    Ideographs block U+4E00-U+9FA5 (so fonts that cover GBK show it);
  * M's kMandarin readings, toneless, include S's first kMandarin reading,
    toneless (same sound);
  * M and S share a kPhonetic group (same main, sound-giving component);
  * M is not a variant of S (any of the variant fields, either direction):
    S's own traditional form is the same character to a reader.

Candidates are ranked in tiers, by how much of S's shape M keeps and whether
M is itself the traditional form of another character (a kSimplifiedVariant
other than itself), which Martian -> simplified would turn into the wrong
simplified character in genuine traditional text:

  tier 1  not a traditional form; M is S with a radical added: M's
          kRSUnicode residual stroke count equals S's kTotalStrokes, under a
          radical other than S's (e.g. 媬 = 女 + 保);
  tier 2  not a traditional form; M is S with its radical swapped: M's
          residual stroke count equals S's, under a different radical
          (e.g. 旪 for 叶);
  tier 3  not a traditional form; any other shape;
  tier 4  fallback: a traditional form of another character, radical added;
  tier 5  fallback: a traditional form of another character, radical swapped.

Tiers 1-3 (the strict rule) reach only 2,354 rows with the fixed ones, so the fallback
tiers fill the rest; the counts per tier are printed and written into the
table's header (Unicode 15.0: 611, 1347, 382, 100 and 372 rows, tier 5 cut
off at the 2,826th row).

Within a tier a candidate whose first reading is S's reading comes first,
then the one whose stroke count is nearest S's, then the lower code point.
Rows are filled tier by tier; inside a tier S runs in GB2312 code order
(level 1, the common characters, first). Each M is used once and no fixed
row's characters are used again, so that Martian -> simplified restores what
simplified -> Martian made (the fixed rows use 茬, 哆 and 汾, which are GB2312
characters themselves; they are not chosen as S again). 华 is the one row
that does not come back: 囮 reads as 化. Filling stops at
2,826 rows.

Python 3, standard library only. Usage:
    tools/gen_martian_table.py [--unihan DIR] [--output FILE]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unihan_source  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUTPUT = os.path.join(REPO, "src", "transforms", "data", "martian_table.inc")

ROWS = 2826
TIERS = (1, 2, 3, 4, 5)
VARIANT_FIELDS = ["kTraditionalVariant", "kSimplifiedVariant", "kSemanticVariant",
                  "kSpecializedSemanticVariant", "kZVariant"]
FIXED_ROWS = [
    ("字", "芓"), ("他", "彵"), ("它", "咜"), ("新", "噺"), ("叶", "旪"), ("在", "茬"),
    ("多", "哆"), ("合", "匼"), ("或", "戓"), ("部", "蔀"), ("分", "汾"), ("用", "鼡"),
    ("化", "囮"), ("华", "囮"),
]


def is_gb2312(ch):
    try:
        ch.encode("gb2312")
        return True
    except UnicodeEncodeError:
        return False


def gbk_bytes(ch):
    raw = ch.encode("gbk")
    if len(raw) != 2:
        raise SystemExit(f"{ch} is not a two-byte GBK character")
    return raw


def phonetic_groups(value):
    # Values look like "1124", "1471*" or "830A"; the number is the group.
    groups = set()
    for item in value.split():
        digits = "".join(c for c in item if c.isdigit())
        if digits:
            groups.add(int(digits))
    return groups


def build(unihan_dir):
    data = unihan_source.load_fields(["kMandarin", "kPhonetic", "kRSUnicode", "kTotalStrokes"] + VARIANT_FIELDS,
                                     unihan_dir)
    mandarin, phonetic = data["kMandarin"], data["kPhonetic"]

    # Variant links in both directions: a traditional or variant form is the
    # same character to a reader, not a look-alike.
    variants = {}
    for field in VARIANT_FIELDS:
        for cp, value in data[field].items():
            for item in value.split():
                other = chr(int(item.split("<")[0][2:], 16))
                variants.setdefault(chr(cp), set()).add(other)
                variants.setdefault(other, set()).add(chr(cp))

    def readings(cp):
        return unihan_source.mandarin_readings(mandarin.get(cp, ""))

    def radical_residual(cp):
        radical, residual = data["kRSUnicode"][cp].split()[0].split(".")
        return radical.rstrip("'"), int(residual)

    def strokes(cp):
        return int(data["kTotalStrokes"][cp].split()[0])

    simplified = []  # GB2312 hanzi in code order
    for lead in range(0xB0, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                simplified.append(bytes([lead, trail]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    # The traditional form of some simplified character is not a look-alike:
    # it would turn genuine traditional text into the wrong simplified words.
    traditional_forms = {chr(cp) for cp, value in data["kSimplifiedVariant"].items()
                         if any(int(item[2:], 16) != cp for item in value.split())}
    lookalikes = [chr(cp) for cp in range(0x4E00, 0x9FA6) if not is_gb2312(chr(cp)) and cp in mandarin]
    by_reading = {}
    for ch in lookalikes:
        gbk_bytes(ch)
        for sound in set(readings(ord(ch))):
            by_reading.setdefault(sound, []).append(ch)

    def candidates(s):
        """(tier, sort key, M) for every M that fits the rule."""
        cp = ord(s)
        if cp not in mandarin:
            return []
        excluded = variants.get(s, set())
        sound = readings(cp)[0]
        s_groups = phonetic_groups(phonetic.get(cp, ""))
        s_radical, s_residual = radical_residual(cp)
        s_strokes = strokes(cp)
        found = []
        for m in by_reading.get(sound, []):
            if m in excluded:
                continue
            if not s_groups & phonetic_groups(phonetic.get(ord(m), "")):
                continue
            m_radical, m_residual = radical_residual(ord(m))
            radical_added = m_residual == s_strokes and m_radical != s_radical
            radical_swapped = m_residual == s_residual and m_radical != s_radical
            if m not in traditional_forms:
                tier = 1 if radical_added else 2 if radical_swapped else 3
            elif radical_added or radical_swapped:
                tier = 4 if radical_added else 5
            else:
                continue
            key = (readings(ord(m))[0] != sound, abs(strokes(ord(m)) - s_strokes), ord(m))
            found.append((tier, key, m))
        return sorted(found)

    used_s = {s for row in FIXED_ROWS for s in row}
    used_m = {m for _, m in FIXED_ROWS}
    options = {s: candidates(s) for s in simplified if s not in used_s}
    rows = list(FIXED_ROWS)
    tier_counts = {}
    for tier in TIERS:
        for s in simplified:
            if len(rows) == ROWS:
                break
            if s in used_s:
                continue
            for t, _, m in options.get(s, []):
                if t == tier and m not in used_m:
                    rows.append((s, m))
                    used_s.add(s)
                    used_m.add(m)
                    tier_counts[tier] = tier_counts.get(tier, 0) + 1
                    break
    if len(rows) != ROWS:
        raise SystemExit(f"the rule gives only {len(rows)} rows, {ROWS} needed")
    return rows, tier_counts


def c_bytes(text):
    return "".join(f"\\x{b:02X}" for b in text.encode("gbk"))


def write(rows, tier_counts, output, version):
    lines = [
        "// Generated by tools/gen_martian_table.py; do not edit by hand.",
        f"// {len(rows)} pairs: simplified GB2312 hanzi and their Martian-script look-alikes, as GBK bytes.",
        f"// Rows 1-{len(FIXED_ROWS)} fixed; then, from Unihan (Unicode {version}) kMandarin, kPhonetic,",
        "// kRSUnicode, kTotalStrokes and the variant fields, look-alikes of the same reading and",
        "// phonetic group, by the tiers the script documents; rows per tier: "
        + ", ".join(f"{t}: {tier_counts.get(t, 0)}" for t in TIERS) + ".",
    ]
    lines += ["// " + l for l in unihan_source.LICENCE_NOTICE.splitlines()]
    lines.append("")
    per_line = 10
    for name, column in (("kMartianSimplified", 0), ("kMartianLookalike", 1)):
        lines.append(f"constexpr char {name}[] =")
        for start in range(0, len(rows), per_line):
            chunk = "".join(row[column] for row in rows[start:start + per_line])
            end = ";" if start + per_line >= len(rows) else ""
            lines.append(f'    "{c_bytes(chunk)}"{end}  // {start + 1}: {chunk}')
        lines.append("")
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default=unihan_source.DEFAULT_DIR, help="folder of the Unihan files")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    rows, tier_counts = build(args.unihan)
    write(rows, tier_counts, args.output, unihan_source.unicode_version(args.unihan))
    print(f"{args.output}: {len(rows)} rows; fixed {len(FIXED_ROWS)}, "
          + ", ".join(f"tier {t}: {n}" for t, n in sorted(tier_counts.items())))


if __name__ == "__main__":
    main()
