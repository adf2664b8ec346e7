#!/usr/bin/env python3
"""The layers of the tree, checked from the #include lines of its C and C++ files:

    include/   the public header and the C++ face: include/ and the status words that
               extras/ installs beside them (zarnutil32/status_text.h)
    src/       the library: include/ and src/ only
    extras/    the shared components: include/ and extras/ only
    cli/       the tool: include/, extras/ and cli/ only
    python/    the module's bindings: include/, extras/ and python/ only

A quoted #include is looked up as the compiler would (beside the including file, then in
the folders the layer may read); one that resolves nowhere else but is the name of a file
in a forbidden layer, or that names such a folder in its path, fails. The CMake files of
cli/ and python/ must not add src/ to their include paths. Prints each breach and exits 1;
exits 0 when the layers hold.

    layering.py SOURCE_DIR
"""

import pathlib
import re
import sys

LAYERS = {
    "include": ["include", "extras"],
    "src": ["include", "src"],
    "extras": ["include", "extras"],
    "cli": ["include", "extras", "cli"],
    "python": ["include", "extras", "python/src"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = (".c", ".cpp", ".h", ".hpp")


def main(root):
    root = pathlib.Path(root).resolve()
    layers = {name: [root / d for d in dirs] for name, dirs in LAYERS.items()}
    # Every header by file name, per top folder, to name where a stray include points.
    owner = {}
    for top in LAYERS:
        for f in (root / top).rglob("*"):
            if f.suffix in SOURCES:
                owner.setdefault(f.name, set()).add(top)
    breaches = []
    for layer, allowed in layers.items():
        for f in sorted((root / layer).rglob("*")):
            if f.suffix not in SOURCES:
                continue
            for name in INCLUDE.findall(f.read_text(errors="replace")):
                # The installed layout of the status words (zarnutil32/status_text.h).
                lookup = name.removeprefix("zarnutil32/")
                candidates = [f.parent / name] + [d / lookup for d in allowed]
                hit = next((c.resolve() for c in candidates if c.is_file()), None)
                rel = f.relative_to(root)
                if hit is None:
                    where = ", ".join(sorted(owner.get(pathlib.Path(name).name, {"nowhere"})))
                    breaches.append(f"{rel}: #include \"{name}\" is not in {', '.join(LAYERS[layer])} "
                                    f"(found in: {where})")
                elif not any(hit.is_relative_to(d.resolve()) for d in allowed):
                    breaches.append(f"{rel}: #include \"{name}\" reaches {hit.relative_to(root)}")
    for cmake in ("cli/CMakeLists.txt", "python/CMakeLists.txt"):
        text = (root / cmake).read_text()
        if re.search(r"PROJECT_SOURCE_DIR\}/src\b", text):
            breaches.append(f"{cmake}: adds src/ to an include path")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
