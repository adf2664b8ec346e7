"""Pieces shared by the generators of committed C++ tables (imported by tools/*/gen_*.py)."""
import sys


def literal(v):
    """A C++ double literal that reads back as exactly v (repr is the shortest such text)."""
    text = repr(v)
    if "e" not in text and "." not in text and "n" not in text:
        text += ".0"
    return text


def append_rows(out, items, per_row, indent="    "):
    """Appends the items, each followed by a comma, per_row to a line."""
    for k in range(0, len(items), per_row):
        out.append(indent + " ".join(item + "," for item in items[k:k + per_row]))


def write_main(argv, doc, make):
    """The generators' command line: INPUT OUTPUT, where make(INPUT) gives the text."""
    if len(argv) != 3:
        sys.stderr.write(doc)
        return 2
    text = make(argv[1])
    with open(argv[2], "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0
