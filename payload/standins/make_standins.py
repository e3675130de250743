#!/usr/bin/env python3
"""Makes the stand-ins of the payload: files of the payload table's names, kinds and exact sizes
that let the installer be built and tested without the real driver package.

    make_standins.py OUTDIR NAME:SIZE[:PROGRAM] ...

Each NAME:SIZE makes OUTDIR/NAME of exactly SIZE bytes, of the kind its extension names:
  .sys  a 32-bit PE image for the native subsystem (a kernel driver whose entry point refuses to
        load), debug records behind its last section, header checksum over the whole file;
  .vxd  an LE image (MZ stub, "LE" header, one object with its device descriptor block), a
        version record behind its pages;
  .inf  a setup script in ASCII with CR LF line ends, padded with comment lines;
  .exe  the built program PROGRAM, padded with trailing data, header checksum over the whole file.
The output depends on nothing but the arguments' names and sizes and the programs' bytes.
"""

import hashlib
import os
import struct
import sys


def filler(label, length):
    """Deterministic, varied bytes: SHA-256 of the label and a counter."""
    out = bytearray()
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(("%s:%d" % (label, counter)).encode("ascii")).digest()
        counter += 1
    return bytes(out[:length])


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def mz_stub(message):
    """An MZ header and a DOS program that prints message; e_lfanew (0x3C) is set to 0x80."""
    header = bytearray(0x40)
    # Bytes in the last page, pages, relocations, header paragraphs, min/max allocation, SS, SP,
    # checksum, IP, CS, relocation table offset, overlay: DOS loads only the 0x40-byte stub.
    struct.pack_into("<2s13H", header, 0, b"MZ", 0x80, 1, 0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0,
                     0x40, 0)
    struct.pack_into("<I", header, 0x3C, 0x80)
    # push cs; pop ds; mov dx, 0Eh; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
    code = bytes([0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21,
                  0xB8, 0x01, 0x4C, 0xCD, 0x21])
    text = message.encode("ascii") + b"\r\n$"
    stub = code + text
    assert len(stub) <= 0x40
    return bytes(header) + stub + bytes(0x40 - len(stub))


def pe_checksum(image, checksum_offset):
    """The PE image checksum as CheckSumMappedFile computes it: 16-bit words summed with the
    carry folded back, the checksum field counted as zero, plus the file length."""
    data = bytearray(image)
    data[checksum_offset:checksum_offset + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def set_pe_checksum(image):
    image = bytearray(image)
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    checksum_offset = pe_offset + 4 + 20 + 64
    struct.pack_into("<I", image, checksum_offset, pe_checksum(image, checksum_offset))
    return bytes(image)


# --- Kernel drivers

FILE_ALIGNMENT = 0x200
SECTION_ALIGNMENT = 0x1000
IMAGE_BASE = 0x10000
IMAGE_DEBUG_TYPE_CODEVIEW = 2
IMAGE_DEBUG_TYPE_MISC = 4


def kernel_driver(name, size):
    base = name.rsplit(".", 1)[0]
    headers_size = 0x200
    # DriverEntry: mov eax, STATUS_NOT_SUPPORTED; ret 8 -- the stand-in never stays loaded.
    code = bytes([0xB8, 0xBB, 0x00, 0x00, 0xC0, 0xC2, 0x08, 0x00])
    text_raw = FILE_ALIGNMENT
    rdata_raw = max(FILE_ALIGNMENT, (size - 0x800) // 2 // FILE_ALIGNMENT * FILE_ALIGNMENT)
    reloc_raw = FILE_ALIGNMENT
    text_pos = headers_size
    rdata_pos = text_pos + text_raw
    reloc_pos = rdata_pos + rdata_raw
    debug_pos = reloc_pos + reloc_raw

    text_rva = SECTION_ALIGNMENT
    rdata_rva = text_rva + align(len(code), SECTION_ALIGNMENT)
    reloc_rva = rdata_rva + align(rdata_raw, SECTION_ALIGNMENT)
    # .rdata holds the debug directory and then a table that starts with the entry point's
    # address: one HIGHLOW relocation (and an absolute one that pads the block).
    pointer_offset = 2 * 28
    reloc_block = struct.pack("<IIHH", rdata_rva, 12, 0x3000 | pointer_offset, 0)
    image_size = reloc_rva + align(len(reloc_block), SECTION_ALIGNMENT)

    # Debug records behind the last section: a CodeView record naming the program database and
    # a miscellaneous record naming the image, which takes up the rest of the file.
    pdb_name = (base + ".pdb").encode("ascii") + b"\0"
    codeview = b"NB10" + struct.pack("<III", 0, struct.unpack("<I", filler(name, 4))[0], 1)
    codeview += pdb_name
    codeview += bytes(align(len(codeview), 4) - len(codeview))
    misc_length = size - debug_pos - len(codeview)
    assert misc_length >= 16 + len(name) + 1 and misc_length % 4 == 0, name
    misc_data = name.encode("ascii") + b"\0"
    misc = struct.pack("<IIB3x", 1, misc_length, 0) + misc_data
    misc += filler(name + ".misc", misc_length - len(misc))
    debug_directory = (
        struct.pack("<IIHHIIII", 0, 0, 0, 0, IMAGE_DEBUG_TYPE_CODEVIEW, len(codeview), 0,
                    debug_pos)
        + struct.pack("<IIHHIIII", 0, 0, 0, 0, IMAGE_DEBUG_TYPE_MISC, misc_length, 0,
                      debug_pos + len(codeview)))
    assert len(debug_directory) == pointer_offset
    rdata = debug_directory + struct.pack("<I", IMAGE_BASE + text_rva)
    rdata += filler(name + ".rdata", rdata_raw - len(rdata))

    coff = struct.pack("<HHIIIHH", 0x014C, 3, 0, 0, 0, 0xE0,
                       0x0002 | 0x0004 | 0x0008 | 0x0100)  # executable, stripped, 32-bit
    optional = struct.pack(
        "<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII",
        0x010B, 2, 40,                       # PE32, linker version
        text_raw, rdata_raw + reloc_raw, 0,  # code, initialised and uninitialised data
        text_rva, text_rva, rdata_rva,       # entry point, base of code, base of data
        IMAGE_BASE, SECTION_ALIGNMENT, FILE_ALIGNMENT,
        4, 0, 1, 0, 4, 0,                    # OS, image and subsystem versions
        0, image_size, headers_size, 0,      # checksum filled in below
        1, 0,                                # IMAGE_SUBSYSTEM_NATIVE, no DLL characteristics
        0x40000, 0x1000, 0x100000, 0x1000, 0, 16)
    directories = [(0, 0)] * 16
    directories[5] = (reloc_rva, len(reloc_block))
    directories[6] = (rdata_rva, len(debug_directory))
    optional += b"".join(struct.pack("<II", rva, length) for rva, length in directories)
    sections = (
        struct.pack("<8sIIIIIIHHI", b".text", len(code), text_rva, text_raw, text_pos, 0, 0, 0, 0,
                    0x60000020)
        + struct.pack("<8sIIIIIIHHI", b".rdata", rdata_raw, rdata_rva, rdata_raw, rdata_pos, 0,
                      0, 0, 0, 0x40000040)
        + struct.pack("<8sIIIIIIHHI", b".reloc", len(reloc_block), reloc_rva, reloc_raw,
                      reloc_pos, 0, 0, 0, 0, 0x42000040))
    headers = (mz_stub("This is a Windows driver image.") + b"PE\0\0" + coff + optional
               + sections)
    assert len(headers) <= headers_size

    image = bytearray(size)
    image[0:len(headers)] = headers
    image[text_pos:text_pos + text_raw] = code + b"\xCC" * (text_raw - len(code))
    image[rdata_pos:rdata_pos + rdata_raw] = rdata
    image[reloc_pos:reloc_pos + len(reloc_block)] = reloc_block
    image[debug_pos:debug_pos + len(codeview)] = codeview
    image[debug_pos + len(codeview):size] = misc
    assert len(image) == size
    return set_pe_checksum(image)


# --- Virtual device drivers

LE_HEADER_SIZE = 0xC4
LE_PAGE_SIZE = 0x1000


def version_string(key, value):
    """One String block of a 16-bit version resource, padded to four bytes."""
    block = key.encode("ascii") + b"\0"
    block = struct.pack("<HH", 0, len(value) + 1) + block
    block += bytes(align(len(block), 4) - len(block))
    block += value.encode("ascii") + b"\0"
    length = len(block)
    block += bytes(align(len(block), 4) - len(block))
    return struct.pack("<H", length) + block[2:]


def version_block(key, value, children):
    head = struct.pack("<HH", 0, len(value)) + key.encode("ascii") + b"\0"
    head += bytes(align(len(head), 4) - len(head))
    body = head + value
    body += bytes(align(len(body), 4) - len(body))
    body += b"".join(children)
    return struct.pack("<H", len(body)) + body[2:]


def vxd_version_record(name, description):
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, 0x00010003, 0, 0x00010003, 0, 0x3F, 0,
                        0x00010004, 5, 0, 0, 0)  # VOS_DOS_WINDOWS32, VFT_VXD
    strings = [
        ("CompanyName", "Velmora"),
        ("FileDescription", description),
        ("FileVersion", "1.3.0.0"),
        ("InternalName", name.rsplit(".", 1)[0].upper()),
        ("OriginalFilename", name),
        ("ProductName", "USB driver package"),
        ("ProductVersion", "1.3.0.0"),
    ]
    table = version_block("040904E4", b"", [version_string(k, v) for k, v in strings])
    string_info = version_block("StringFileInfo", b"", [table])
    translation = version_block("Translation", struct.pack("<HH", 0x0409, 0x04E4), [])
    var_info = version_block("VarFileInfo", b"", [translation])
    info = version_block("VS_VERSION_INFO", fixed, [string_info, var_info])
    # The resource header of a 16-bit resource: type RT_VERSION, name 1, moveable and pure.
    return struct.pack("<BHBHHI", 0xFF, 16, 0xFF, 1, 0x0030, len(info)) + info


VXD_DESCRIPTIONS = {
    "vlm_comm.vxd": "VCOMM port driver",
    "vlm_vcd.vxd": "DOS application support for the port",
    "vlm_vcr.vxd": "Class registry",
}


def virtual_device_driver(name, size):
    device = name.rsplit(".", 1)[0].upper()
    le_pos = 0x80
    record = vxd_version_record(name, VXD_DESCRIPTIONS.get(name, "Virtual device driver"))

    # The loader section right behind the LE header: object table, object page map, resident
    # names, entry table; then the fixup page table and the fixup records.
    object_table_pos = LE_HEADER_SIZE
    data_pos = 0x200
    page_bytes = size - data_pos - len(record)
    pages = (page_bytes + LE_PAGE_SIZE - 1) // LE_PAGE_SIZE
    last_page = page_bytes - (pages - 1) * LE_PAGE_SIZE
    # Readable, writable, executable, 32-bit; its pages are 1 to pages.
    object_table = struct.pack("<6I", page_bytes, 0, 0x2007, 1, pages, 0)
    page_map = b"".join(struct.pack(">HBB", 0, page, 0) for page in range(1, pages + 1))
    ddb_name = (device + "_DDB").encode("ascii")
    resident_names = (bytes([len(device)]) + device.encode("ascii") + struct.pack("<H", 0)
                      + bytes([len(ddb_name)]) + ddb_name + struct.pack("<H", 1) + b"\0")
    # One 32-bit entry in object 1: the device descriptor block at offset 0, exported.
    entry_table = struct.pack("<BBHBI", 1, 3, 1, 0x03, 0) + b"\0"
    control_proc = 0x50
    # The DDB's control procedure address: a 32-bit offset fixup to object 1.
    fixup_records = struct.pack("<BBHBI", 0x07, 0x10, 0x18, 1, control_proc)
    fixup_pages = struct.pack("<I", 0) + b"".join(
        struct.pack("<I", len(fixup_records)) for _ in range(pages))

    page_map_pos = object_table_pos + len(object_table)
    resident_pos = page_map_pos + len(page_map)
    entry_pos = resident_pos + len(resident_names)
    fixup_page_pos = entry_pos + len(entry_table)
    fixup_record_pos = fixup_page_pos + len(fixup_pages)
    import_pos = fixup_record_pos + len(fixup_records)
    loader_end = import_pos
    assert le_pos + loader_end <= data_pos

    header = struct.pack(
        "<2sBBIHHII" "6I" "6I" "6I" "6I" "6I" "6I" "II12sIIHH",
        b"LE", 0, 0, 0, 2, 4, 0, 0x00038000,      # little-endian, 80386, Windows 386, VxD
        pages, 0, 0, 0, 0, LE_PAGE_SIZE,
        last_page, len(fixup_pages) + len(fixup_records), 0, entry_pos + len(entry_table)
        - object_table_pos, 0, object_table_pos,
        1, page_map_pos, 0, resident_pos, 0, resident_pos,
        entry_pos, 0, 0, fixup_page_pos, fixup_record_pos, import_pos,
        0, import_pos, 0, data_pos, 0, 0,
        0, 0, 0, 0, 0, 0,
        0, 0, b"", data_pos + page_bytes, len(record), 0, 0x0400)
    assert len(header) == LE_HEADER_SIZE

    # The device descriptor block of a Windows 386 device, its control procedure (clc; ret),
    # and the rest of the object.
    ddb = struct.pack("<IHHBBH8s10I4sI4s4s4s", 0, 0x0400, 0, 1, 0, 0,
                      device.encode("ascii")[:8].ljust(8), 0x80000000, control_proc,
                      0, 0, 0, 0, 0, 0, 0, 0, b"Prev"[::-1], 0x50, b"Rsv1"[::-1],
                      b"Rsv2"[::-1], b"Rsv3"[::-1])
    assert len(ddb) == control_proc
    object_data = ddb + bytes([0xF8, 0xC3])
    object_data += filler(name + ".object", page_bytes - len(object_data))

    image = bytearray(size)
    image[0:0x80] = mz_stub("This is a Windows virtual device driver.")
    le = (header + object_table + page_map + resident_names + entry_table + fixup_pages
          + fixup_records)
    image[le_pos:le_pos + len(le)] = le
    image[data_pos:data_pos + page_bytes] = object_data
    image[data_pos + page_bytes:size] = record
    assert len(image) == size
    return bytes(image)


# --- Setup scripts

USB_CLASS = "USB", "{36FC9E60-C465-11CF-8056-444553540000}"
MODEM_CLASS = "Modem", "{4D36E96D-E325-11CE-BFC1-08002BE10318}"
PORTS_CLASS = "Ports", "{4D36E978-E325-11CE-BFC1-08002BE10318}"

HANDSET_ID = r"USB\VID_FFFF&PID_0A01"
MODEM_ID = HANDSET_ID + "&MI_00"
DIAG_ID = HANDSET_ID + "&MI_02"
VCR_MODEM_ID = r"VLMVCR\VLM_MODEM"
VCR_DIAG_ID = r"VLMVCR\VLM_DIAG"

UNINSTALL_KEY = r'"Software\Microsoft\Windows\CurrentVersion\Uninstall\VLM_USB_Driver"'

COMMON_STRINGS = [
    'Velmora="Velmora"',
    'DiskName="USB driver package of the handset"',
    'Uninstall.DisplayName="Velmora handset USB drivers"',
]


def uninstall_sections(copies_program):
    lines = ["[VLM.Uninstall.AddReg]",
             "HKLM,%s,DisplayName,,%%Uninstall.DisplayName%%" % UNINSTALL_KEY,
             'HKLM,%s,UninstallString,,"%%11%%\\VLM_Uninstall.exe"' % UNINSTALL_KEY,
             ""]
    if copies_program:
        lines += ["[VLM.Uninstall.CopyFiles]", "VLM_Uninstall.exe", ""]
    return lines


def script(name, title, signature, device_class, sections, source_files, strings):
    """A setup script: its header, [Version], the source disk sections when it carries files,
    the given sections, the uninstaller's sections and [Strings]."""
    lines = ["; %s: %s" % (name, title),
             "; Stand-in setup script of the KAVRINTO Setup build; its drivers refuse to load.",
             "",
             "[Version]",
             'Signature="%s"' % signature,
             "Class=%s" % device_class[0],
             "ClassGUID=%s" % device_class[1],
             "Provider=%Velmora%",
             "DriverVer=01/01/2004,1.3.0.0",
             ""]
    if source_files:
        lines += ["[SourceDisksNames]", "1=%DiskName%,,,", "", "[SourceDisksFiles]"]
        lines += ["%s=1" % f for f in source_files] + [""]
    lines += sections
    lines += uninstall_sections(bool(source_files))
    lines += ["[Strings]"] + COMMON_STRINGS + strings + [""]
    return lines


def models_sections(device_key, install_section, device_id):
    """[Manufacturer] and the models section: the one device the script installs, described by
    the string <device_key>.DeviceDesc and installed by install_section."""
    return ["[Manufacturer]", "%Velmora%=Velmora.Models", "",
            "[Velmora.Models]",
            "%%%s.DeviceDesc%%=%s,%s" % (device_key, install_section, device_id), ""]


def nt_function_head(device_key, device_id):
    """The start of a Windows 2000 function script: its destinations, its device, and the
    install section that copies VLM.<device_key>.Files.NT and adds VLM.<device_key>.AddReg."""
    return ["[DestinationDirs]", "DefaultDestDir=12", "VLM.Uninstall.CopyFiles=11", ""] \
        + models_sections(device_key, "VLM_" + device_key, device_id) + [
            "[VLM_%s.NT]" % device_key,
            "CopyFiles=VLM.%s.Files.NT,VLM.Uninstall.CopyFiles" % device_key,
            "AddReg=VLM.%s.AddReg,VLM.Uninstall.AddReg" % device_key, ""]


def service(section, display_key, binary, start_type=3):
    return ["[%s]" % section,
            "DisplayName=%%%s%%" % display_key,
            "ServiceType=1",
            "StartType=%d" % start_type,
            "ErrorControl=1",
            "ServiceBinary=%%12%%\\%s" % binary,
            ""]


def script_vlm_bus(name):
    sections = [
        "[DestinationDirs]", "DefaultDestDir=10,System32\\Drivers", "VLM.Uninstall.CopyFiles=11",
        "",
    ] + models_sections("Handset", "VLM_Bus", HANDSET_ID) + [
        "; Windows 9x",
        "[VLM_Bus]", "CopyFiles=VLM.Bus.Files.Win9x,VLM.Uninstall.CopyFiles",
        "AddReg=VLM.Bus.AddReg.Win9x,VLM.Uninstall.AddReg", "",
        "[VLM.Bus.Files.Win9x]", "vlm_bus.sys", "vlm_wh.sys,vlm_wh95.sys", "",
        "[VLM.Bus.AddReg.Win9x]", "HKR,,DevLoader,,*ntkern", "HKR,,NTMPDriver,,vlm_bus.sys", "",
        "; Windows 2000",
        "[VLM_Bus.NT]", "CopyFiles=VLM.Bus.Files.NT,VLM.Uninstall.CopyFiles",
        "AddReg=VLM.Uninstall.AddReg", "",
        "[VLM_Bus.NT.Services]", "AddService=vlm_bus,0x00000002,VLM.Bus.Service", "",
        "[VLM.Bus.Files.NT]", "vlm_bus.sys", "vlm_wh.sys,vlm_whnt.sys", "",
    ] + service("VLM.Bus.Service", "Bus.ServiceName", "vlm_bus.sys")
    return script(name, "composite USB device of the handset (bus driver)", "$CHICAGO$",
                  USB_CLASS, sections, ["vlm_bus.sys", "vlm_wh95.sys", "vlm_whnt.sys",
                                        "VLM_Uninstall.exe"],
                  ['Handset.DeviceDesc="Velmora USB handset"',
                   'Bus.ServiceName="Velmora USB handset bus driver"'])


MODEM_SETTINGS = [
    "HKR,,Properties,1,80,01,00,00,FF,00,00,00,FF,00,00,00,07,00,00,00,0F,00,00,00,F7,03,00,00,"
    "00,C2,01,00,00,C2,01,00",
    'HKR,Init,1,,"AT<cr>"',
    'HKR,Init,2,,"ATZ<cr>"',
    'HKR,Monitor,1,,"ATS0=0<cr>"',
    'HKR,Answer,1,,"ATA<cr>"',
    'HKR,Hangup,1,,"ATH<cr>"',
    'HKR,Settings,Prefix,,"AT"',
    'HKR,Settings,Terminator,,"<cr>"',
    'HKR,Settings,DialPrefix,,"D"',
    'HKR,Settings,DialSuffix,,";"',
    'HKR,Responses,"<cr><lf>OK<cr><lf>",1,00,00,00,00,00,00,00,00,00,00,00',
    'HKR,Responses,"<cr><lf>ERROR<cr><lf>",1,03,00,00,00,00,00,00,00,00,00,00',
    'HKR,Responses,"<cr><lf>CONNECT<cr><lf>",1,02,00,00,00,00,00,00,00,00,00,00',
    'HKR,Responses,"<cr><lf>NO CARRIER<cr><lf>",1,04,00,00,00,00,00,00,00,00,00,00',
]


def script_vlm_mdm2(name):
    sections = nt_function_head("Modem", MODEM_ID) + [
        "[VLM_Modem.NT.HW]", "AddReg=VLM.Modem.Filter.AddReg", "",
        "[VLM.Modem.Filter.AddReg]", "HKR,,LowerFilters,0x00010000,vlm_mdfl", "",
        "[VLM_Modem.NT.Services]", "AddService=vlm_mdm,0x00000002,VLM.Modem.Service",
        "AddService=vlm_mdfl,,VLM.ModemFilter.Service", "",
        "[VLM.Modem.Files.NT]", "vlm_mdm.sys", "vlm_cm.sys,vlm_cmnt.sys", "vlm_mdfl.sys", "",
        "[VLM.Modem.AddReg]",
    ] + MODEM_SETTINGS + [""] + service("VLM.Modem.Service", "Modem.ServiceName", "vlm_mdm.sys") \
        + service("VLM.ModemFilter.Service", "ModemFilter.ServiceName", "vlm_mdfl.sys")
    return script(name, "modem function of the handset, Windows 2000", "$WINDOWS NT$",
                  MODEM_CLASS, sections, ["vlm_mdm.sys", "vlm_cmnt.sys", "vlm_mdfl.sys",
                                          "VLM_Uninstall.exe"],
                  ['Modem.DeviceDesc="Velmora USB handset modem"',
                   'Modem.ServiceName="Velmora USB handset modem driver"',
                   'ModemFilter.ServiceName="Velmora USB handset modem filter"'])


def script_vcomm_port_9x(name, title, function_key, device_id, device_class, add_reg,
                         description):
    """The Windows 9x script of a function's port on VCOMM: the device loads through VCOMM, its
    registry entries are add_reg, and the script carries no files of its own."""
    device_key = "Vcomm" + function_key
    sections = models_sections(device_key, "VLM_" + device_key, device_id) + [
        "[VLM_%s]" % device_key, "AddReg=VLM.%s.AddReg,VLM.Uninstall.AddReg" % device_key, "",
        "[VLM.%s.AddReg]" % device_key, "HKR,,DevLoader,,*vcomm",
    ] + add_reg + [""]
    return script(name, title, "$CHICAGO$", device_class, sections, [],
                  ['%s.DeviceDesc="%s"' % (device_key, description)])


def script_vlm_mdmv(name):
    return script_vcomm_port_9x(
        name, "modem of the handset on its VCOMM port, Windows 9x", "Modem", VCR_MODEM_ID,
        MODEM_CLASS, ["HKR,,PortSubClass,1,02", "HKR,,ConfigDialog,,modemui.dll",
                      "HKR,,EnumPropPages,,\"modemui.dll,EnumPropPages\""] + MODEM_SETTINGS,
        "Velmora handset modem (VCOMM)")


def script_usb_function_9x(name, title, device_key, device_id, function_driver, vcr_id, companion):
    files_section = "VLM.%s.Files.Win9x" % device_key
    sections = [
        "[DestinationDirs]", "DefaultDestDir=10,System32\\Drivers", "VLM.VxD.Files=11",
        "VLM.Script.Files=17", "VLM.Uninstall.CopyFiles=11", "",
    ] + models_sections(device_key, "VLM_" + device_key, device_id) + [
        "[VLM_%s]" % device_key,
        "CopyFiles=%s,VLM.VxD.Files,VLM.Script.Files,VLM.Uninstall.CopyFiles" % files_section,
        "AddReg=VLM.%s.AddReg.Win9x,VLM.VxD.AddReg,VLM.Uninstall.AddReg" % device_key, "",
        "[%s]" % files_section, function_driver, "vlm_cr.sys", "vlm_cm.sys,vlm_cm95.sys",
        "vlm_cmnt.sys", "",
        "[VLM.VxD.Files]", "vlm_vcr.vxd", "vlm_comm.vxd", "vlm_vcd.vxd", "",
        "[VLM.Script.Files]", companion, "",
        "[VLM.%s.AddReg.Win9x]" % device_key, "HKR,,DevLoader,,*ntkern",
        "HKR,,NTMPDriver,,\"%s,vlm_cr.sys\"" % function_driver,
        "HKR,,VcrDevice,,\"%s\"" % vcr_id, "",
        "[VLM.VxD.AddReg]",
        "HKLM,System\\CurrentControlSet\\Services\\VxD\\VLM_VCR,StaticVxD,,vlm_vcr.vxd",
        "HKLM,System\\CurrentControlSet\\Services\\VxD\\VLM_COMM,StaticVxD,,vlm_comm.vxd",
        "HKLM,System\\CurrentControlSet\\Services\\VxD\\VLM_VCD,StaticVxD,,vlm_vcd.vxd", "",
    ]
    return script(name, title, "$CHICAGO$", USB_CLASS, sections,
                  [function_driver, "vlm_cr.sys", "vlm_cm95.sys", "vlm_cmnt.sys", "vlm_vcr.vxd",
                   "vlm_comm.vxd", "vlm_vcd.vxd", companion, "VLM_Uninstall.exe"],
                  ['%s.DeviceDesc="Velmora USB handset %s"'
                   % (device_key, "modem" if device_key == "Modem" else "diagnostic port")])


def script_vlm_mdmw(name):
    return script_usb_function_9x(name, "modem function of the handset's USB device, Windows 9x",
                                  "Modem", MODEM_ID, "vlm_mdm.sys", VCR_MODEM_ID, "vlm_mdmv.inf")


def script_vlm_sdm2(name):
    sections = nt_function_head("Diag", DIAG_ID) + [
        "[VLM_Diag.NT.Services]", "AddService=vlm_serd,0x00000002,VLM.Diag.Service", "",
        "[VLM.Diag.Files.NT]", "vlm_serd.sys", "vlm_cm.sys,vlm_cmnt.sys", "",
        "[VLM.Diag.AddReg]", "HKR,,PortSubClass,1,01", "",
    ] + service("VLM.Diag.Service", "Diag.ServiceName", "vlm_serd.sys")
    return script(name, "diagnostic serial port of the handset, Windows 2000", "$WINDOWS NT$",
                  PORTS_CLASS, sections, ["vlm_serd.sys", "vlm_cmnt.sys", "VLM_Uninstall.exe"],
                  ['Diag.DeviceDesc="Velmora USB handset diagnostic port"',
                   'Diag.ServiceName="Velmora USB handset diagnostic port driver"'])


def script_vlm_sdmv(name):
    return script_vcomm_port_9x(
        name, "diagnostic serial port of the handset on its VCOMM port, Windows 9x", "Diag",
        VCR_DIAG_ID, PORTS_CLASS,
        ["HKR,,Contention,,*vcd", "HKR,,PortSubClass,1,01",
         "HKR,,EnumPropPages,,\"serialui.dll,EnumPropPages\"", "HKR,Settings,BaudRate,,115200",
         "HKR,Settings,DataBits,,8", "HKR,Settings,Parity,,N", "HKR,Settings,StopBits,,1"],
        "Velmora handset diagnostic port (VCOMM)")


def script_vlm_sdmw(name):
    return script_usb_function_9x(name, "diagnostic serial port function of the handset's USB "
                                  "device, Windows 9x", "Diag", DIAG_ID, "vlm_serd.sys",
                                  VCR_DIAG_ID, "vlm_sdmv.inf")


SCRIPTS = {
    "vlm_bus.inf": script_vlm_bus,
    "vlm_mdm2.inf": script_vlm_mdm2,
    "vlm_mdmv.inf": script_vlm_mdmv,
    "vlm_mdmw.inf": script_vlm_mdmw,
    "vlm_sdm2.inf": script_vlm_sdm2,
    "vlm_sdmv.inf": script_vlm_sdmv,
    "vlm_sdmw.inf": script_vlm_sdmw,
}


def setup_script(name, size):
    text = "".join(line + "\r\n" for line in SCRIPTS[name](name)).encode("ascii")
    padding = size - len(text)
    assert padding == 0 or padding >= 3, name
    # Comment lines of 80 bytes; the last one takes what is left.
    hexdigits = filler(name + ".comments", padding).hex()
    lines = []
    while padding > 0:
        length = 80 if padding >= 83 else padding
        body = ("; " + hexdigits[len(lines) * 76:len(lines) * 76 + 76])[:length - 2]
        lines.append(body.ljust(length - 2, "0").encode("ascii") + b"\r\n")
        padding -= length
    out = text + b"".join(lines)
    assert len(out) == size and b"\0" not in out
    return out


# --- Programs

def padded_program(name, size, program_path):
    with open(program_path, "rb") as f:
        image = f.read()
    if len(image) > size:
        sys.exit("%s: the built program has %d bytes, more than the %d of its item"
                 % (name, len(image), size))
    image += filler(name + ".padding", size - len(image))
    return set_pe_checksum(image)


def make(name, size, program_path):
    extension = name.rsplit(".", 1)[-1].lower()
    if extension == "sys":
        return kernel_driver(name, size)
    if extension == "vxd":
        return virtual_device_driver(name, size)
    if extension == "inf":
        return setup_script(name, size)
    if extension == "exe":
        return padded_program(name, size, program_path)
    sys.exit("%s: no stand-in for this kind of file" % name)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for item in argv[2:]:
        fields = item.split(":", 2)
        name, size = fields[0], int(fields[1])
        data = make(name, size, fields[2] if len(fields) > 2 else None)
        path = os.path.join(out_dir, name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv)
