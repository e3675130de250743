#!/usr/bin/python3
"""Checks the installer's program image: a 32-bit i386 GUI program that claims no Windows version
newer than 98 and imports only from system DLLs, only calls that Windows 98 and Windows 2000
have (each with the oldest Windows that has it), so that it loads there with nothing beside it; its
sections lie inside the file, and nothing follows them but, in a signed image, one Authenticode
certificate table; a header checksum, when present, is right.

With --unsigned, the image is a signed one and UNSIGNED.exe the image it was signed from: signing
may only fill in the checksum and the certificate table's directory entry and append the table.

usage: check_image.py KAVRINTOSetup.exe [--unsigned UNSIGNED.exe]
"""
import struct
import sys

import pefile

ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
                "ole32.dll", "msvcrt.dll"}
# Windows 98's own version. Windows' loader refuses an image that asks for a newer subsystem;
# Windows 2000 (5.0) takes an image of 4.x as well.
NEWEST_VERSION = (4, 10)

# The two lines of Windows, oldest first. "NT 4.0" stands for NT 4.0 and earlier.
WINDOWS_9X = ("95", "98", "Me")
WINDOWS_NT = ("NT 4.0", "2000", "XP", "Vista", "7", "8")
# The systems the driver package serves: the oldest Windows of each line the image must load on.
OLDEST_SERVED = ("98", "2000")

# Since the first Windows of each line that the installer could meet.
SINCE_95_AND_NT4 = ("95", "NT 4.0")
# msvcrt.dll is part of the system from Windows 98 and 2000 on; Windows 95 and NT 4.0 have it only
# as a program put it there, in an older version.
WITH_MSVCRT = ("98", "2000")

# Every call the image may import, with the oldest Windows of each line that has it: the platform
# documentation's requirements (its current pages start at Windows 2000; the older ones, and the
# multiple-monitor pages of Windows 98, go further back). The headers' WINVER and _WIN32_WINNT
# guards tell nothing here: mingw-w64 declares each of these calls with both at 0x0400. An import
# that is newer than Windows 98 or 2000 fails the check, and so does one not looked up here.
# Kept static because both have them (their rows say since when): ShowWindowAsync,
# SendMessageTimeoutA, SetWindowsHookExA (WH_GETMESSAGE on the installer's own thread),
# CoInitialize, the msvcrt calls; MoveFileExA is exported on Windows 9x but not implemented there
# (ERROR_CALL_NOT_IMPLEMENTED), and the payload writer then replaces a file by renames with
# MoveFileA; SHBrowseForFolderA is there with shell 4.0, and a shell older than
# 5.0 (Windows 98, NT 4.0) ignores BIF_NEWDIALOGSTYLE and shows the old-style browser.
OLDEST_WINDOWS = {
    "advapi32.dll": dict.fromkeys(
        ["RegCloseKey", "RegCreateKeyExA", "RegOpenKeyExA", "RegQueryValueExA", "RegSetValueExA"],
        SINCE_95_AND_NT4),
    "kernel32.dll": {**dict.fromkeys(
        ["CloseHandle", "CreateDirectoryA", "CreateFileA", "CreateFileMappingA", "CreateMutexA",
         "CreateProcessA", "DeleteCriticalSection", "DeleteFileA",
         "EnterCriticalSection", "FreeLibrary", "GetCurrentProcessId", "GetCurrentThreadId",
         "GetFileAttributesA", "GetFileSize", "GetLastError", "GetModuleHandleA",
         "GetProcAddress", "GetStartupInfoA", "GetTickCount",
         "GetVersionExA", "InitializeCriticalSection", "LeaveCriticalSection", "LoadLibraryA",
         "MapViewOfFile", "MoveFileA", "MoveFileExA", "MultiByteToWideChar", "OpenFileMappingA",
         "ReadFile", "SetFilePointer", "SetUnhandledExceptionFilter", "Sleep", "TlsGetValue",
         "UnmapViewOfFile", "VirtualProtect", "VirtualQuery", "WaitForSingleObject", "WriteFile",
         "lstrcatA", "lstrcpyA",
         # the display scale: Windows 9x or NT, the welcome picture's and the browser's scale
         "GetVersion", "MulDiv",
         # folder levels, a Setup.exe already running
         "IsDBCSLeadByte", "OpenProcess", "RemoveDirectoryA", "lstrcmpiA",
         # the install folder resolved, and the system's message in a refusal
         "FormatMessageA", "GetFullPathNameA", "LocalFree"],
        SINCE_95_AND_NT4),
        # Tool Help, which finds a Setup.exe already running: Windows 95 has it, NT only from 2000.
        **dict.fromkeys(
            ["CreateToolhelp32Snapshot", "Module32First", "Process32First", "Process32Next"],
            ("95", "2000"))},
    "msvcrt.dll": dict.fromkeys(
        ["__getmainargs", "__initenv", "__p__acmdln", "__p__commode", "__p__fmode",
         "__set_app_type", "__setusermatherr", "_amsg_exit", "_cexit", "_initterm", "_iob",
         "_onexit", "_vsnprintf", "abort", "calloc", "exit", "fprintf", "free", "fwrite",
         "malloc", "memcmp", "memcpy", "memmove", "realloc", "signal", "strchr", "strcmp",
         "strlen", "strncmp", "strrchr", "strstr", "vfprintf"],
        WITH_MSVCRT),
    "ole32.dll": dict.fromkeys(
        ["CoCreateInstance", "CoInitialize", "CoTaskMemFree", "CoUninitialize"],
        SINCE_95_AND_NT4),
    "shell32.dll": dict.fromkeys(
        ["SHBrowseForFolderA", "SHGetPathFromIDListA", "SHGetSpecialFolderLocation"],
        SINCE_95_AND_NT4),
    "user32.dll": dict.fromkeys(
        ["BeginPaint", "CallNextHookEx", "CreateDialogParamA", "DestroyWindow",
         "DispatchMessageA", "DrawIcon", "EnableWindow", "EndPaint", "EnumWindows",
         "GetAsyncKeyState", "GetKeyboardState",
         "GetClassNameA", "GetClientRect", "GetDlgItem", "GetDoubleClickTime", "GetMessageA",
         "GetMessageTime", "GetParent",
         "GetSystemMetrics", "GetWindowLongA", "GetWindowRect", "GetWindowTextA",
         "GetWindowTextLengthA", "GetWindowThreadProcessId", "IsChild", "IsDialogMessageA",
         "IsIconic", "IsWindow", "IsWindowEnabled", "IsWindowVisible", "LoadIconA", "MessageBoxA",
         "PeekMessageA", "PostMessageA", "PostQuitMessage",
         "SendMessageA", "SendMessageTimeoutA", "SetActiveWindow", "SetForegroundWindow",
         "SetWindowLongA", "SetWindowPos", "SetWindowTextA", "SetWindowsHookExA", "ShowWindow",
         "ShowWindowAsync", "SystemParametersInfoA", "TranslateMessage", "UnhookWindowsHookEx",
         # the display scale
         "GetDC", "GetWindow", "MapDialogRect", "ReleaseDC"],
        SINCE_95_AND_NT4),
    # The welcome picture scaled with the page (HALFTONE, which Windows 9x ignores, is chosen
    # only on NT) and the screen's DPI.
    "gdi32.dll": dict.fromkeys(
        ["CreateCompatibleBitmap", "CreateCompatibleDC", "CreateFontIndirectA", "DeleteDC",
         "DeleteObject", "GetDeviceCaps", "GetObjectA", "GetTextExtentPoint32A",
         "GetTextMetricsA", "SelectObject", "SetBrushOrgEx", "SetStretchBltMode", "StretchBlt"],
        SINCE_95_AND_NT4),
}
# Calls newer than the oldest Windows the installer loads on, looked up at run time and never
# imported (afx/latercalls.cpp): a Windows that lacks one still loads the image. Windows 9x: None
# where no edition is documented to have it.
LATER_CALLS = {
    "kernel32.dll": {"SetDefaultDllDirectories": (None, "8"), "SetDllDirectoryA": (None, "XP")},
    "user32.dll": {"GetAncestor": (None, "2000"), "MonitorFromRect": ("98", "2000"),
                   "GetMonitorInfoA": ("98", "2000")},
}


def newer_than(line, first, served):
    return first is None or line.index(first) > line.index(served)


def import_problems(pe):
    """Imports that a Windows the driver package serves lacks, later calls imported, imports whose
    oldest Windows is not known; and the oldest Windows of each line that has every import."""
    found = []
    oldest = (WINDOWS_9X[0], WINDOWS_NT[0])
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode("ascii", "replace")
        later = LATER_CALLS.get(dll.lower(), {})
        known = dict(OLDEST_WINDOWS.get(dll.lower(), {}), **later)
        for imp in entry.imports:
            name = imp.name.decode("ascii", "replace") if imp.name else "#%d" % imp.ordinal
            if name not in known:
                found.append("imports %s!%s, which is not among the calls whose oldest Windows "
                             "is known" % (dll, name))
                continue
            since = known[name]
            lacking = [served for line, served, first in zip((WINDOWS_9X, WINDOWS_NT),
                                                             OLDEST_SERVED, since)
                       if newer_than(line, first, served)]
            if lacking:
                found.append("imports %s!%s, which Windows %s lack%s: the image would not load "
                             "there" % (dll, name, " and ".join(lacking),
                                        "" if len(lacking) > 1 else "s"))
            if name in later:
                found.append("imports %s!%s, which the installer looks up at run time so that a "
                             "Windows without it loads the image" % (dll, name))
            if not lacking:
                oldest = tuple(line[max(line.index(a), line.index(b))]
                               for line, a, b in zip((WINDOWS_9X, WINDOWS_NT), oldest, since))
    return found, oldest


# WIN_CERTIFICATE: the revision and type of an Authenticode signature (PKCS#7 SignedData).
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002


def certificate_table_entry(pe):
    return pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]


def section_problems(pe, size):
    found = []
    headers_end = pe.OPTIONAL_HEADER.SizeOfHeaders
    spans = sorted((s.PointerToRawData, s.PointerToRawData + s.SizeOfRawData,
                    s.Name.rstrip(b"\0").decode("ascii", "replace"))
                   for s in pe.sections if s.SizeOfRawData)
    previous_end, previous = headers_end, "the headers"
    for start, end, name in spans:
        if start < previous_end:
            found.append("section %s (from %d) overlaps %s" % (name, start, previous))
        if end > size:
            found.append("section %s ends at %d, past the end of the file (%d)" % (name, end, size))
        previous_end, previous = max(previous_end, end), "section " + name
    return found, previous_end


def certificate_table_problems(pe, data, sections_end):
    """The certificate table's directory entry holds a file offset, not an address: the table is
    the only thing after the sections, 8-byte aligned, and holds one Authenticode signature."""
    entry = certificate_table_entry(pe)
    offset, size = entry.VirtualAddress, entry.Size
    if not offset and not size:
        if len(data) != sections_end:
            return ["%d bytes follow the sections, but there is no certificate table"
                    % (len(data) - sections_end)]
        return []
    found = []
    if offset % 8 or offset < sections_end or data[sections_end:offset].strip(b"\0"):
        found.append("the certificate table at %d does not follow the sections (ending at %d) "
                     "at the next 8-byte boundary" % (offset, sections_end))
    if offset + size != len(data):
        found.append("the certificate table (%d bytes at %d) does not end the file (%d bytes)"
                     % (size, offset, len(data)))
    if size < 8 or offset + 8 > len(data):
        return found + ["the certificate table (%d bytes) holds no certificate" % size]
    length, revision, kind = struct.unpack_from("<IHH", data, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA):
        found.append("the certificate is revision 0x%x, type %d, not an Authenticode signature"
                     % (revision, kind))
    if (length + 7) // 8 * 8 != size:
        found.append("the certificate table holds other data than one certificate of %d bytes "
                     "(table %d bytes)" % (length, size))
    return found


def checksum_problems(pe):
    stored = pe.OPTIONAL_HEADER.CheckSum
    if stored and stored != pe.generate_checksum():
        return ["header checksum 0x%x is wrong (0x%x)" % (stored, pe.generate_checksum())]
    return []


def signing_problems(pe, data, unsigned_path):
    """Differences between the signed image and the one it was signed from, beyond the checksum,
    the certificate table's directory entry and the appended table."""
    with open(unsigned_path, "rb") as f:
        unsigned = f.read()
    entry = certificate_table_entry(pe)
    if not entry.VirtualAddress:
        return ["the image is not signed"]
    if len(data) < len(unsigned):
        return ["the signed image is shorter than the unsigned one"]
    checksum_offset = pe.OPTIONAL_HEADER.get_field_absolute_offset("CheckSum")
    may_differ = set(range(checksum_offset, checksum_offset + 4))
    may_differ |= set(range(entry.get_file_offset(), entry.get_file_offset() + 8))
    changed = [i for i in range(len(unsigned)) if data[i] != unsigned[i] and i not in may_differ]
    if changed:
        return ["signing changed %d bytes of the unsigned image, the first at %d"
                % (len(changed), changed[0])]
    if data[len(unsigned):entry.VirtualAddress].strip(b"\0"):
        return ["signing put data between the unsigned image and the certificate table"]
    return []


def problems_of(path, unsigned_path=None):
    with open(path, "rb") as f:
        data = f.read()
    pe = pefile.PE(data=data, fast_load=True)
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
    in_imports, oldest = import_problems(pe)
    found += in_imports
    print("imports: %s%s" % (", ".join(imported),
                             "; delay-loaded: " + ", ".join(delayed) if delayed else ""))
    print("every import is there on Windows %s and later and on Windows %s and later" % oldest)

    in_sections, sections_end = section_problems(pe, len(data))
    found += in_sections
    found += certificate_table_problems(pe, data, sections_end)
    found += checksum_problems(pe)
    if unsigned_path:
        found += signing_problems(pe, data, unsigned_path)
    return found


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[1] == "--unsigned":
        found = problems_of(args[0], args[2])
    elif len(args) == 1:
        found = problems_of(args[0])
    else:
        sys.exit(__doc__)
    for problem in found:
        print("FAIL: " + problem)
    if found:
        sys.exit(1)
    print("image checks passed: %s" % sys.argv[1])


if __name__ == "__main__":
    main()
