#!/usr/bin/python3
"""Checks the installer's program image: a 32-bit i386 GUI program that claims no Windows version
newer than 2000 and imports only from system DLLs, so that it runs with nothing beside it; its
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
NEWEST_VERSION = (5, 0)

# Every call the image may import, each one checked to exist on Windows 2000 (and, but for
# GetAncestor and SHBrowseForFolderA's new dialog style, on Windows 98; MoveFileExA is there but
# not implemented, and the payload writer falls back on MoveFileA). A new import fails the
# check until it has been looked up and added here.
WINDOWS_2000_CALLS = {
    "advapi32.dll": {"RegCloseKey", "RegCreateKeyExA", "RegOpenKeyExA", "RegQueryValueExA",
                     "RegSetValueExA"},
    "kernel32.dll": {"CloseHandle", "CreateDirectoryA", "CreateFileA", "CreateFileMappingA",
                     "CreateMutexA", "CreateProcessA", "CreateThread", "DeleteCriticalSection",
                     "DeleteFileA", "EnterCriticalSection", "FreeLibrary", "GetCurrentProcessId",
                     "GetCurrentThreadId", "GetFileAttributesA", "GetFileSize", "GetLastError",
                     "GetModuleHandleA", "GetProcAddress", "GetStartupInfoA", "GetTempFileNameA",
                     "GetTickCount", "GetVersionExA", "InitializeCriticalSection",
                     "LeaveCriticalSection", "LoadLibraryA", "MapViewOfFile", "MoveFileA",
                     "MoveFileExA", "MultiByteToWideChar", "OpenFileMappingA", "ReadFile",
                     "SetFilePointer", "SetUnhandledExceptionFilter", "Sleep", "TlsGetValue",
                     "UnmapViewOfFile", "VirtualProtect", "VirtualQuery", "WaitForSingleObject",
                     "WriteFile", "lstrcatA", "lstrcpyA"},
    "msvcrt.dll": {"__getmainargs", "__initenv", "__p__acmdln", "__p__commode", "__p__fmode",
                   "__set_app_type", "__setusermatherr", "_amsg_exit", "_cexit", "_initterm",
                   "_iob", "_onexit", "_vsnprintf", "abort", "calloc", "exit", "fprintf", "free",
                   "fwrite", "malloc", "memcmp", "memcpy", "memmove", "realloc", "signal",
                   "strchr", "strcmp", "strlen", "strncmp", "strrchr", "strstr", "vfprintf"},
    "ole32.dll": {"CoCreateInstance", "CoInitialize", "CoTaskMemFree", "CoUninitialize"},
    "shell32.dll": {"SHBrowseForFolderA", "SHGetPathFromIDListA", "SHGetSpecialFolderLocation"},
    "user32.dll": {"BeginPaint", "CallNextHookEx", "CreateDialogParamA", "DestroyWindow",
                   "DispatchMessageA", "DrawIcon", "EnableWindow", "EndPaint", "EnumWindows",
                   "GetAncestor", "GetClassNameA", "GetClientRect", "GetDlgItem",
                   "GetDoubleClickTime", "GetMessageA", "GetMessageTime", "GetMonitorInfoA", "GetSystemMetrics", "GetWindowLongA",
                   "GetWindowRect", "GetWindowTextA", "GetWindowTextLengthA",
                   "GetWindowThreadProcessId", "IsChild", "IsDialogMessageA", "IsIconic",
                   "IsWindowEnabled", "IsWindowVisible", "LoadIconA", "MessageBoxA",
                   "MonitorFromRect", "MsgWaitForMultipleObjects", "PeekMessageA", "PostMessageA",
                   "PostQuitMessage", "SendMessageA", "SendMessageTimeoutA", "SetActiveWindow",
                   "SetForegroundWindow", "SetWindowLongA", "SetWindowPos", "SetWindowTextA",
                   "SetWindowsHookExA", "ShowWindow", "ShowWindowAsync", "TranslateMessage",
                   "UnhookWindowsHookEx"},
    "gdi32.dll": set(),
}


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
