#!/usr/bin/python3
"""check_pe_versions.py FOLDER VERSION RESOURCES: the Windows files of a
release folder carry what Explorer shows in Properties, and the modules keep
their own resources untouched.

Every .gau and gaugebench.exe in FOLDER must have a version resource whose
fixed file and product versions and whose FileVersion and ProductVersion
strings are VERSION (the build's one version), with a FileDescription, an
OriginalFilename that is the file's name and one ProductName for all of them.
Each .gau must hold exactly the resources artgen drew for it into
RESOURCES/<module>/ (<id>.bmp as RT_BITMAP id, less the BMP file header;
WAVE_<id>.bin as "WAVE" id), byte for byte, besides its version resource.
Prints one line per fault and exits 1 when there was one."""

import os
import sys

import pefile

RT_BITMAP = pefile.RESOURCE_TYPE["RT_BITMAP"]
RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]
BMP_FILE_HEADER = 14


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for block in info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode()
    return strings


def fixed_version(ms, ls):
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"


def check_version(path, version, faults):
    name = os.path.basename(path)
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        faults.append(f"{name} has no version resource")
        return None
    fixed = pe.VS_FIXEDFILEINFO[0]
    for what, ms, ls in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                         ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        if fixed_version(ms, ls) != version or (ls & 0xFFFF) != 0:
            faults.append(f"{name}: fixed {what} version {fixed_version(ms, ls)}.{ls & 0xFFFF}, not {version}.0")
    strings = version_strings(pe)
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            faults.append(f"{name}: {key} is {strings.get(key)!r}, not {version!r}")
    if strings.get("OriginalFilename") != name:
        faults.append(f"{name}: OriginalFilename is {strings.get('OriginalFilename')!r}")
    if not strings.get("FileDescription"):
        faults.append(f"{name}: no FileDescription")
    return pe, strings.get("ProductName")


def module_resources(pe):
    """{(type, id): bytes} of every resource but the version resource."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        type_key = kind.id if kind.name is None else str(kind.name)
        if type_key == RT_VERSION:
            continue
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                data = language.data.struct
                found[(type_key, entry.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def drawn_resources(folder):
    expected = {}
    for file in os.listdir(folder):
        path = os.path.join(folder, file)
        with open(path, "rb") as f:
            content = f.read()
        stem, ext = os.path.splitext(file)
        if ext == ".bmp":
            expected[(RT_BITMAP, int(stem))] = content[BMP_FILE_HEADER:]
        elif ext == ".bin":
            kind, number = stem.rsplit("_", 1)
            expected[(kind, int(number))] = content
    return expected


def check_resources(path, pe, drawn_folder, faults):
    name = os.path.basename(path)
    have = module_resources(pe)
    expected = drawn_resources(drawn_folder)
    if not expected:
        faults.append(f"{name}: artgen drew nothing into {drawn_folder}")
    for key in sorted(set(expected) | set(have), key=str):
        if key not in have:
            faults.append(f"{name}: resource {key} is missing")
        elif key not in expected:
            faults.append(f"{name}: resource {key} is not one artgen drew")
        elif have[key] != expected[key]:
            faults.append(f"{name}: resource {key} differs from {drawn_folder}")


def main(argv):
    if len(argv) != 4:
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    folder, version, resources = argv[1:]
    files = sorted(f for f in os.listdir(folder) if f.endswith(".gau")) + ["gaugebench.exe"]
    faults = []
    products = {}
    for file in files:
        path = os.path.join(folder, file)
        if not os.path.exists(path):
            faults.append(f"{file} is missing from {folder}")
            continue
        checked = check_version(path, version, faults)
        if checked is None:
            continue
        pe, products[file] = checked
        if file.endswith(".gau"):
            check_resources(path, pe, os.path.join(resources, file[:-len(".gau")]), faults)
    if len(set(products.values())) != 1 or not next(iter(products.values()), None):
        faults.append(f"the files name different products or none: {products}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(files)} files of version {version}, each with its version resource; "
              "the modules' resources as artgen drew them")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
