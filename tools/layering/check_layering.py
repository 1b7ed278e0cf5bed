#!/usr/bin/env python3
"""Fails when a source file includes a header of an area above its own (tools/layering/layers.txt).

Usage: check_layering.py [repository root]. Prints each upward include as "file:line: ..." and
exits 1 when there is one; areas missing from the table only warn.
"""
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".mm", ".inl")
UNCHECKED_PARTS = {"Tests", "bench", "fuzz", "tools", "build", ".git", "cmake", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    tiers, allowed = [], []
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("tier "):
                name, _, areas = line[5:].partition(":")
                tiers.append((name.strip(), areas.split()))
            elif line.startswith("allow "):
                source, arrow, header = line[6:].partition("->")
                if not arrow:
                    sys.exit(f"{path}:{number}: expected 'allow <file> -> <header>'")
                allowed.append((source.strip(), header.strip()))
            else:
                sys.exit(f"{path}:{number}: unknown line: {raw.strip()}")
    return tiers, allowed


def area_of(path):
    """The area of a repository path: its first two folders (Runtime/Core, Kits/UIKit)."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else None


def is_file_pattern(pattern):
    """A tier entry deeper than an area names files of their own (an area's slot tables)."""
    return pattern.count("/") > 1


def tier_of(area, tiers):
    for index, (_, patterns) in enumerate(tiers):
        if any(not is_file_pattern(pattern) and fnmatch.fnmatchcase(area, pattern) for pattern in patterns):
            return index
    return None


def file_tier_of(path, tiers):
    """The tier a file is given by name, or None when it takes its area's."""
    for index, (_, patterns) in enumerate(tiers):
        if any(is_file_pattern(pattern) and fnmatch.fnmatchcase(path, pattern) for pattern in patterns):
            return index
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
    tiers, allowed = read_table(os.path.join(root, "tools/layering/layers.txt"))
    failures, unknown = [], set()
    for folder, subfolders, files in os.walk(root):
        relative_folder = os.path.relpath(folder, root)
        subfolders[:] = [s for s in subfolders if s not in UNCHECKED_PARTS and not s.startswith("build")]
        if relative_folder == ".":
            subfolders[:] = [s for s in subfolders if s in ("Runtime", "Platform", "Kits", "Classes", "Managed")]
            continue
        for name in files:
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            source = os.path.join(relative_folder, name).replace(os.sep, "/")
            source_area = area_of(source)
            if source_area is None:
                continue
            source_file_tier = file_tier_of(source, tiers)
            source_tier = source_file_tier if source_file_tier is not None else tier_of(source_area, tiers)
            if source_tier is None:
                unknown.add(source_area)
                continue
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    header_area = area_of(header)
                    if header_area is None:
                        continue
                    header_file_tier = file_tier_of(header, tiers)
                    # Within an area only a file with a tier of its own is checked: it may not
                    # reach back into the rest of its area.
                    if header_area == source_area and source_file_tier is None:
                        continue
                    if not os.path.exists(os.path.join(root, header)):
                        continue
                    header_tier = header_file_tier if header_file_tier is not None else tier_of(header_area, tiers)
                    if header_tier is None:
                        unknown.add(header_area)
                        continue
                    if header_tier <= source_tier:
                        continue
                    if any(fnmatch.fnmatchcase(source, s) and fnmatch.fnmatchcase(header, h) for s, h in allowed):
                        continue
                    failures.append(
                        f"{source}:{number}: includes {header} ({header_area}, tier '{tiers[header_tier][0]}') "
                        f"above its own area {source_area} (tier '{tiers[source_tier][0]}')")
    for area in sorted(unknown):
        print(f"warning: area {area} has no tier in tools/layering/layers.txt", file=sys.stderr)
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"layering: {len(failures)} upward include(s); move the code, invert the call through a slot, "
              "or list the include in tools/layering/layers.txt with its reason", file=sys.stderr)
        return 1
    print("layering: no upward includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
