#!/usr/bin/python3
"""Checks the installer's program image: a 32-bit i386 GUI program that claims no Windows version
newer than 2000 and imports only from system DLLs, so that it runs with nothing beside it.

usage: check_image.py KAVRINTOSetup.exe
"""
import sys

import pefile

ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
                "ole32.dll", "msvcrt.dll"}
NEWEST_VERSION = (5, 0)


def problems_of(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT"],
    ])
    opt = pe.OPTIONAL_HEADER
    found = []
    if opt.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE:
        found.append("not PE32: optional header magic 0x%x" % opt.Magic)
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        found.append("machine 0x%x is not i386" % pe.FILE_HEADER.Machine)
    if pe.is_dll() or not pe.is_exe():
        found.append("not an executable image")
    if opt.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        found.append("subsystem %d is not Windows GUI" % opt.Subsystem)
    for name, version in (
            ("subsystem version", (opt.MajorSubsystemVersion, opt.MinorSubsystemVersion)),
            ("operating system version",
             (opt.MajorOperatingSystemVersion, opt.MinorOperatingSystemVersion))):
        if version > NEWEST_VERSION:
            found.append("%s %d.%d is newer than %d.%d" % ((name,) + version + NEWEST_VERSION))

    imported = [entry.dll.decode("ascii", "replace")
                for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    delayed = [entry.dll.decode("ascii", "replace")
               for entry in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
    if not imported:
        found.append("no import table")
    for dll in imported + delayed:
        if dll.lower() not in ALLOWED_DLLS:
            found.append("imports from %s, which is not a system DLL of the allowed set" % dll)
    print("imports: %s%s" % (", ".join(imported),
                             "; delay-loaded: " + ", ".join(delayed) if delayed else ""))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = problems_of(sys.argv[1])
    for problem in found:
        print("FAIL: " + problem)
    if found:
        sys.exit(1)
    print("image checks passed: %s" % sys.argv[1])


if __name__ == "__main__":
    main()
