#!/usr/bin/python3
"""Checks the application manifest in the installer's image (resource type 24, ID 1) as text: a
well-formed XML document that asks for administrator rights without UI access, names Windows
Vista, 7, 8, 8.1 and 10/11 as the versions it was written for, declares system DPI awareness
(dpiAware "true" in the Windows settings of 2005, which Vista to 11 read) and nothing more of it,
and holds nothing else that would change how the pages look or which code page the narrow calls
use.

usage: check_manifest.py KAVRINTOSetup.exe
"""
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
WINDOWS_SETTINGS = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

# Elements that would change the pages: common controls 6 (another look), per-monitor awareness
# (Windows 10's dpiAwareness, which overrides dpiAware: the pages follow no move to a screen of
# another scale), another ANSI code page, long paths (paths beyond the 260-byte buffers).
FORBIDDEN = {"dependency", "dependentAssembly", "dpiAwareness", "activeCodePage",
             "longPathAware"}


def manifests_of(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append((name.id, language.id,
                              pe.get_data(data.OffsetToData, data.Size)))
    return found


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def problems_of(path):
    manifests = manifests_of(path)
    if [(name, language) for name, language, _ in manifests] != [(1, 0)]:
        return ["the image holds manifests %s, not one of ID 1 under language 0"
                % [(name, language) for name, language, _ in manifests]]
    text = manifests[0][2]
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return ["the manifest is not well-formed XML: %s" % error]
    found = []
    if root.tag != "{%s}assembly" % ASM_V1 or root.get("manifestVersion") != "1.0":
        found.append("the root element is %s (manifestVersion %s), not an assembly 1.0 of %s"
                     % (root.tag, root.get("manifestVersion"), ASM_V1))

    levels = root.findall("{0}trustInfo/{0}security/{0}requestedPrivileges/"
                          "{0}requestedExecutionLevel".format("{%s}" % ASM_V3))
    everywhere = [e for e in root.iter() if local_name(e.tag) == "requestedExecutionLevel"]
    if len(levels) != 1 or len(everywhere) != 1:
        found.append("%d requestedExecutionLevel elements in trustInfo/security/"
                     "requestedPrivileges of %s, %d in all; one is wanted"
                     % (len(levels), ASM_V3, len(everywhere)))
    else:
        attributes = dict(levels[0].attrib)
        if attributes != {"level": "requireAdministrator", "uiAccess": "false"}:
            found.append("requestedExecutionLevel has %s, not level=\"requireAdministrator\" "
                         "uiAccess=\"false\"" % attributes)

    ids = [e.get("Id", "").lower() for e in
           root.findall("{0}compatibility/{0}application/{0}supportedOS"
                        .format("{%s}" % COMPATIBILITY))]
    if sorted(ids) != sorted(SUPPORTED_OS):
        named = [SUPPORTED_OS.get(i, i) for i in ids]
        found.append("supportedOS names %s, not exactly %s"
                     % (named, list(SUPPORTED_OS.values())))

    aware = root.findall("{0}application/{0}windowsSettings/{1}dpiAware"
                         .format("{%s}" % ASM_V3, "{%s}" % WINDOWS_SETTINGS))
    everywhere = [e for e in root.iter() if local_name(e.tag) == "dpiAware"]
    if len(aware) != 1 or len(everywhere) != 1:
        found.append("%d dpiAware elements of %s in application/windowsSettings of %s, %d in "
                     "all; one is wanted (system DPI awareness)"
                     % (len(aware), WINDOWS_SETTINGS, ASM_V3, len(everywhere)))
    elif (aware[0].text or "").strip() != "true":
        found.append("dpiAware is \"%s\", not \"true\" (system DPI awareness; \"true/pm\" "
                     "would be per-monitor)" % aware[0].text)

    for element in root.iter():
        if local_name(element.tag) in FORBIDDEN:
            found.append("the manifest holds %s, which changes the pages" % element.tag)
    if b"Common-Controls" in text:
        found.append("the manifest names the common controls")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = problems_of(sys.argv[1])
    for problem in found:
        print("FAIL: " + problem)
    if found:
        sys.exit(1)
    print("manifest checks passed: %s" % sys.argv[1])


if __name__ == "__main__":
    main()
