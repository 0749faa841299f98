#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/): small
inputs in each harness's layout that reach the paths worth mutating from."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The key table of harness_editor.cpp, in its order.
KEYS = [chr(c) for c in range(0x20, 0x7F)]
KEYS += ["l" + chr(c) for c in range(ord("a"), ord("z") + 1)]
KEYS += ["Enter", "Esc", "Tab", "BS", "S-Tab", "Up", "Down", "Left", "Right", "Home", "End",
         "PgUp", "PgDn", "Ins", "Del", "E0", "82", "A0", "FF", "00", "7F"]
KEYS += ["F%d" % n for n in range(1, 11)]
KEYS += ["C-" + chr(c) for c in range(ord("a"), ord("z") + 1)]
KEYS += ["C-c2", "C-d2", "C-v2", "C-v3", "Down2", "PgDn2"]


def keys(*tokens):
    out = bytearray()
    for t in tokens:
        if t in KEYS and len(t) > 1:
            out.append(KEYS.index(t))
        else:
            out.extend(KEYS.index(c) for c in t)
    return bytes(out)


def editor(flags, length, pattern=b"", raw=None, *key_tokens):
    head = struct.pack("<BH", flags, length)
    body = raw if raw is not None else bytes([len(pattern)]) + pattern
    return head + body + keys(*key_tokens)


DB = b"\x88\x9f"  # a first-level kanji
SEEDS_EDITOR = {
    "edit_convert_lines": editor(0, 8, b"abc\r\ndef", None, "kanji", "Space", "Space", "Enter",
                                 "kaita", "Space", "Enter", "Down", "End", "C-c", "C-v", "F10",
                                 "hello", "Tab", "Enter", "BS", "F1", "x", "C-i", "F2", "y",
                                 "F3", "n"),
    "new_learning_long_candidate": editor(5, 0, b"", None, "kanji", "Space", "Space", "Space",
                                          "Up", "Enter", "nagai", "Space", "Enter", "kaku",
                                          "Space", "Left", "Right", "Space", "Esc", "F7", "F8",
                                          "F2", "y"),
    "many_lines": editor(0, 16000, b"\r\n", None, "C-e", "PgDn", "PgUp", "Down", "Down", "C-t",
                         "C-d", "a", "C-e", "Up", "BS", "C-v", "F2", "y"),
    "full_width_lines": editor(0, 16000, DB * 39 + b"\r\n", None, "End", "Right", "F10", "x",
                               "BS", "C-e", "x", "Enter", "C-v", "C-d", "C-v"),
    "odd_bytes": editor(2, 11, b"", b"a\rb\nc\0d\t\x82\x0d\x82", "C-e", "Left", "Left", "BS",
                        "F10", "Tab", "Home", "Del", "C-d", "C-v", "F2", "y"),
    "at_capacity": editor(0, 15999, b"q", None, "kanji", "Space", "Enter", "F10", "ab", "x",
                          "Enter", "C-c", "C-v", "Enter"),
    "tabs_and_wraps": editor(0, 4000, b"a" * 77 + b"\t" * 10 + b"\r\n", None, "Down", "End",
                             "F10", "xy", "Tab", "Home", "BS", "PgDn", "Up", "C-d"),
    "long_composition": editor(0, 3, b"abc", None, "shishishishishishishishishishishishishi",
                               "Enter", "nnnnkkkyakyu", "F9", "zy", "F7", "Tab", "S-Tab"),
}


def dictionary(index, dic, ops):
    return struct.pack("<H", len(index)) + index + struct.pack("<H", len(dic)) + dic + ops


def dictionary_pair(lines):
    groups = {}
    for line in lines:
        groups.setdefault(line[:2], []).append(line)
    index, dic = b"", b""
    for key in sorted(groups):
        index += struct.pack("<HI", key[0] << 8 | key[1], len(dic))
        for line in sorted(groups[key]):
            dic += line + b"\n"
    index += struct.pack("<HI", 0, len(dic))
    return index, dic


KANJI = "\x82\xa9\x82\xf1\x82\xb6".encode("latin-1")  # かんじ
LINES = [
    KANJI + " /\x8a\xbf\x8e\x9a/\x8a\xb4\x82\xb6/\x8a\xb2\x8e\x96/".encode("latin-1"),
    "\x82\xa9i /\x8f\x91/\x8c\x87/".encode("latin-1"),
    "\x82\xa9 /\x89\xba/\x89\xbb/".encode("latin-1"),
    "\x82\xa9 /\x93\xfa/".encode("latin-1"),
    "\x82\xa0 /\x88\x9f/\r".encode("latin-1"),
    "\x82\xa0\x82\xa2 /".encode("latin-1") + b"x" * 1100 + b"/",
    "\x82\xa2 no slash".encode("latin-1"),
]


def reading_op(mode, reading):
    return bytes([mode, len(reading)]) + reading


def line_op(offset):
    return bytes([6]) + struct.pack("<H", offset)


def seeds_dictionary():
    index, dic = dictionary_pair(LINES)
    walk = (reading_op(0, KANJI) + bytes([4]) + reading_op(1, KANJI) + reading_op(1, KANJI) +
            bytes([4, 2, 2, 4]) + reading_op(0, "\x82\xa9".encode("latin-1")) +
            reading_op(1, "\x82\xa9".encode("latin-1")) * 4 + bytes([4, 5, 4]))
    every_line = b"".join(line_op(o) + bytes([4, 1, 0, 4, 2, 4]) for o in range(0, len(dic), 40))
    reversed_index = struct.pack("<HIHIHI", 0x82A9, 200, 0x82A0, 100, 0, 50)
    many_records = b"".join(struct.pack("<HI", 0x82A0 + i, i * 10) for i in range(150))
    big_group = struct.pack("<HIHI", 0x82A0, 0, 0, 40000)
    return {
        "walk_and_learn": dictionary(index, dic, walk),
        "every_line": dictionary(index, dic, every_line),
        "reversed_ranges": dictionary(reversed_index, dic, reading_op(0, KANJI) + bytes([4])),
        "many_records": dictionary(many_records, dic, reading_op(0, KANJI) + line_op(30)),
        "group_too_long": dictionary(big_group, dic * 40, line_op(0) + bytes([4, 1, 0, 4])),
        "empty_files": dictionary(b"", b"", reading_op(0, KANJI)),
    }


def font(font_length, pattern, places):
    head = bytes([len(places)]) + struct.pack("<I", font_length)[:3]
    body = b"".join(bytes([c >> 8, c & 0xFF, x, y]) for c, x, y in places)
    return head + body + pattern


def seeds_font():
    pattern = bytes((i * 37 + 11) & 0xFF for i in range(28 * 5 + 3))
    places = [(0x2121, 0, 0), (0x3021, 77, 93), (0x4F53, 78, 0), (0x5021, 10, 50),
              (0x7426, 20, 60), (0x2920, 30, 10), (0x2221, 1, 2), (0xF040, 3, 4),
              (0x2000, 5, 6), (0x217F, 7, 8)]
    return {
        "past_resident": font(193000, pattern, places),
        "cut_in_a_resident_record": font(28 * 100 + 13, pattern, places + [(0x2124, 4, 4)]),
        "cut_in_a_record_beyond": font(28 * 3490 + 5, pattern, places + [(0x5022, 4, 4)]),
        "empty": font(0, b"", places),
        "one_byte": font(1, b"\xff", places),
    }


def write(target, seeds):
    for name, data in seeds.items():
        with open(os.path.join(HERE, "corpus", target, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("editor", SEEDS_EDITOR)
    write("dictionary", seeds_dictionary())
    write("font", seeds_font())
    sys.exit(0)
