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

# Every call the image may import, each one checked to exist on Windows 2000 (and, but for
# GetAncestor and SHBrowseForFolderA's new dialog style, on Windows 98). A new import fails the
# check until it has been looked up and added here.
WINDOWS_2000_CALLS = {
    "advapi32.dll": {"RegCloseKey", "RegCreateKeyExA", "RegOpenKeyExA", "RegQueryValueExA",
                     "RegSetValueExA"},
    "kernel32.dll": {"CloseHandle", "CreateDirectoryA", "CreateFileA", "CreateProcessA",
                     "DeleteCriticalSection", "EnterCriticalSection", "FreeLibrary",
                     "GetFileAttributesA", "GetLastError", "GetModuleHandleA", "GetProcAddress",
                     "GetStartupInfoA", "GetVersionExA", "InitializeCriticalSection",
                     "LeaveCriticalSection", "LoadLibraryA", "MultiByteToWideChar",
                     "SetUnhandledExceptionFilter", "Sleep", "TlsGetValue", "VirtualProtect",
                     "VirtualQuery", "WaitForSingleObject", "WriteFile", "lstrcatA", "lstrcpyA"},
    "msvcrt.dll": {"__getmainargs", "__initenv", "__p__acmdln", "__p__commode", "__p__fmode",
                   "__set_app_type", "__setusermatherr", "_amsg_exit", "_cexit", "_initterm",
                   "_iob", "_onexit", "_vsnprintf", "abort", "calloc", "exit", "fprintf", "free",
                   "fwrite", "malloc", "memcpy", "memmove", "realloc", "signal", "strchr",
                   "strcmp", "strlen", "strncmp", "strrchr", "strstr", "vfprintf"},
    "ole32.dll": {"CoCreateInstance", "CoInitialize", "CoUninitialize"},
    "shell32.dll": {"SHBrowseForFolderA", "SHGetMalloc", "SHGetPathFromIDListA",
                    "SHGetSpecialFolderLocation"},
    "user32.dll": {"BeginPaint", "CreateDialogParamA", "DestroyWindow", "DispatchMessageA",
                   "DrawIcon", "EnableWindow", "EndPaint", "GetAncestor", "GetClientRect",
                   "GetDlgItem", "GetMessageA", "GetSystemMetrics", "GetWindowLongA",
                   "GetWindowTextA", "GetWindowTextLengthA", "IsDialogMessageA", "IsIconic",
                   "IsWindowEnabled", "LoadIconA", "MessageBoxA", "PeekMessageA", "PostMessageA",
                   "PostQuitMessage", "SendMessageA", "SetActiveWindow", "SetWindowLongA",
                   "SetWindowPos", "SetWindowTextA", "ShowWindow", "TranslateMessage"},
    "gdi32.dll": set(),
}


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
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode("ascii", "replace")
        known = WINDOWS_2000_CALLS.get(dll.lower(), set())
        for imp in entry.imports:
            name = imp.name.decode("ascii", "replace") if imp.name else "#%d" % imp.ordinal
            if name not in known:
                found.append("imports %s!%s, which is not among the calls checked against "
                             "Windows 2000" % (dll, name))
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
