#!/usr/bin/env python3
"""Builds the binary skins (.zsk, see SKIN_FORMAT.md) from their text sources.

    make_skins.py SOURCE_DIR OUTPUT_DIR COUNT

SOURCE_DIR holds NN-name.skin for NN = 01 .. COUNT; OUTPUT_DIR receives skin-NN.zsk.
A source is lines of `key = value`; lines starting with '#' are comments.
The build stops on a missing, unknown or malformed key, a gap in the numbering,
two skins with the same colours, or text that is hard to read on its background.
"""
import os
import re
import struct
import sys

VERSION = 2
MAX_NAME = 48
MAX_RADIUS = 8
FLAG_GRADIENT = 0x01

# In the order the file stores them; matches ColourRole in skin_format.h.
COLOUR_KEYS = [
    "window", "window-text", "label-text",
    "button", "button-hot", "button-pressed", "button-disabled", "button-border", "button-text",
    "disabled-text", "edit", "edit-text", "edit-border", "focus",
    "caption", "caption-text", "caption-inactive", "caption-inactive-text", "frame", "close-hot", "close-pressed",
]
OTHER_KEYS = ["name", "corner-radius", "gradient"]

# Text and the backgrounds it is drawn on; each pair must reach this contrast ratio (WCAG AA for body text).
MIN_CONTRAST = 4.5
READABLE_PAIRS = [
    ("window-text", "window"), ("label-text", "window"),
    ("button-text", "button"), ("button-text", "button-hot"), ("button-text", "button-pressed"),
    ("edit-text", "edit"),
    ("caption-text", "caption"), ("caption-inactive-text", "caption-inactive"),
]
# The close button's cross is drawn in the caption text colour on its hot and pressed faces: a graphic, not
# text, so it needs the contrast of other interface marks (WCAG's 3:1 for non-text contrast).
MIN_GRAPHIC_CONTRAST = 3.0
VISIBLE_MARKS = [("caption-text", "close-hot"), ("caption-text", "close-pressed")]


class SkinError(Exception):
    pass


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel((rgb >> s) & 0xFF) for s in (16, 8, 0))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def read_source(path):
    fields = {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, value = (part.strip() for part in line.partition("="))
            if not sep or not key:
                raise SkinError(f"{path}:{number}: expected 'key = value'")
            if key not in COLOUR_KEYS and key not in OTHER_KEYS:
                raise SkinError(f"{path}:{number}: unknown key '{key}'")
            if key in fields:
                raise SkinError(f"{path}:{number}: '{key}' given twice")
            fields[key] = value
    missing = [k for k in OTHER_KEYS + COLOUR_KEYS if k not in fields]
    if missing:
        raise SkinError(f"{path}: missing {', '.join(missing)}")

    name = fields["name"]
    if not 1 <= len(name) <= MAX_NAME or not all(0x20 <= ord(c) <= 0x7E for c in name):
        raise SkinError(f"{path}: the name must be 1 to {MAX_NAME} printable ASCII characters")
    colours = []
    for key in COLOUR_KEYS:
        if not re.fullmatch(r"#[0-9A-Fa-f]{6}", fields[key]):
            raise SkinError(f"{path}: {key} must be #RRGGBB, not '{fields[key]}'")
        colours.append(int(fields[key][1:], 16))
    if not re.fullmatch(r"[0-9]+", fields["corner-radius"]) or int(fields["corner-radius"]) > MAX_RADIUS:
        raise SkinError(f"{path}: corner-radius must be 0 to {MAX_RADIUS}")
    if fields["gradient"] not in ("yes", "no"):
        raise SkinError(f"{path}: gradient must be yes or no")

    by_key = dict(zip(COLOUR_KEYS, colours))
    for text, back in READABLE_PAIRS:
        ratio = contrast(by_key[text], by_key[back])
        if ratio < MIN_CONTRAST:
            raise SkinError(f"{path}: {text} on {back} has contrast {ratio:.2f}, below {MIN_CONTRAST}")
    for mark, back in VISIBLE_MARKS:
        ratio = contrast(by_key[mark], by_key[back])
        if ratio < MIN_GRAPHIC_CONTRAST:
            raise SkinError(f"{path}: {mark} on {back} has contrast {ratio:.2f}, below {MIN_GRAPHIC_CONTRAST}")
    return name, colours, int(fields["corner-radius"]), fields["gradient"] == "yes"


def encode(name, colours, radius, gradient):
    data = b".ZSK" + struct.pack("<HB", VERSION, len(name)) + name.encode("ascii")
    data += b"".join(struct.pack("<I", c) for c in colours)
    return data + bytes([radius, FLAG_GRADIENT if gradient else 0])


def main(source_dir, output_dir, count):
    sources = {}
    for entry in sorted(os.listdir(source_dir)):
        match = re.fullmatch(r"(\d\d)-[a-z0-9-]+\.skin", entry)
        if not match:
            continue
        number = int(match.group(1))
        if number in sources:
            raise SkinError(f"two sources for skin {number}: {sources[number]} and {entry}")
        sources[number] = entry
    expected = set(range(1, count + 1))
    if set(sources) != expected:
        raise SkinError(f"skins must be numbered 1 to {count}; missing {sorted(expected - set(sources))}, "
                        f"unexpected {sorted(set(sources) - expected)}")

    os.makedirs(output_dir, exist_ok=True)
    seen = {}
    for number in sorted(sources):
        name, colours, radius, gradient = read_source(os.path.join(source_dir, sources[number]))
        if tuple(colours) in seen:
            raise SkinError(f"skins {seen[tuple(colours)]} and {number} have the same colours")
        seen[tuple(colours)] = number
        data = encode(name, colours, radius, gradient)
        path = os.path.join(output_dir, f"skin-{number:02d}.zsk")
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 4 or not sys.argv[3].isdigit():
        sys.exit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
    except (SkinError, OSError) as error:
        sys.exit(f"make_skins: {error}")
