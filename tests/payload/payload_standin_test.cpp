// The stand-ins that the build makes when no payload folder is supplied: each file is what its
// kind claims (checked with the system's own image and setup-script readers), and the three
// programs start under Wine and behave as the tests of the installer rely on.
#include <gtest/gtest.h>

#include <windows.h>
#include <imagehlp.h>
#include <setupapi.h>
#include <stddef.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HarnessFiles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

namespace {

// All paths the tests write to lie under this one folder, so removing it in SetUp and TearDown
// clears the package, the working folder and the log together.
const char kRoot[] = "C:\\payload-standin-test";
const char kPackage[] = "C:\\payload-standin-test\\Driver";
// Kept apart from the package folder and left empty by SetUp, so a program that looked for its
// package in the current directory instead of beside itself would find nothing there.
const char kCurrentDir[] = "C:\\payload-standin-test\\cwd";
const char kLog[] = "C:\\payload-standin-test\\standin.log";

std::string PackagePath(const std::string& name)
{
    return std::string(kPackage) + "\\" + name;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: with a shorter text the subtraction would wrap round and
    // compare would be given a position past the end.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Keeps empty parts: an empty text gives one empty part, and "a||b" split at '|' gives "a", "" and
// "b". Callers that want names only must skip the empty ones.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t at = text.find(separator, start);
        // Without a further separator the length is npos, which makes substr take the rest of the
        // text. For "ab cd" and a blank, the first round takes 2 characters from 0, the second
        // everything from 3.
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

ULONGLONG Now()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    // Joins the two halves into one count of 100-nanosecond steps, so that two times can be
    // compared as plain numbers. The cast must come before the shift, or the high half would be
    // shifted out of its 32 bits.
    return ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
}

// Sets an environment variable of this process (inherited by the programs it starts) and puts
// the earlier state back when it goes.
class CScopedEnv
{
public:
    // A null pszValue removes the variable for the lifetime of the object. The name is copied, so
    // the destructor does not depend on the caller's pointer. Nested objects for one name unwind
    // correctly because C++ destroys locals in reverse order.
    CScopedEnv(const char* pszName, const char* pszValue) : m_strName(pszName)
    {
        char szOld[1024];
        // The call returns the length without the terminator when the value fits, but the size
        // needed when it does not, so both bounds below must hold before szOld may be read as a
        // string.
        DWORD nLength = ::GetEnvironmentVariableA(pszName, szOld, sizeof(szOld));
        m_bHadValue = nLength > 0 && nLength < sizeof(szOld);
        if (m_bHadValue)
            m_strOld = szOld;
        ::SetEnvironmentVariableA(pszName, pszValue);
    }
    ~CScopedEnv()
    {
        ::SetEnvironmentVariableA(m_strName.c_str(), m_bHadValue ? m_strOld.c_str() : NULL);
    }

private:
    std::string m_strName;
    std::string m_strOld;
    // Tells the destructor whether to write m_strOld back or to delete the variable.
    bool m_bHadValue;
};

// A stand-in program started as the installer starts the driver setup program: by its path,
// this process's environment, and the command line given (none by default). Ended when the test
// is done with it.
class CStandinProcess
{
public:
    // The program inherits the environment as it stands at this call, so any CScopedEnv meant for
    // it must be created before. The default current directory is deliberately not the folder the
    // program lies in.
    bool Start(const std::string& program, const char* pszCurrentDir = kCurrentDir,
               const char* pszCommandLine = NULL)
    {
        return m_process.Start(program, pszCommandLine != NULL ? pszCommandLine : "",
                               NORMAL_PRIORITY_CLASS, NULL, pszCurrentDir);
    }
    DWORD Id() const { return m_process.Id(); }
    // The exit code once the program has ended; 0xFFFFFFFF if it did not end in time.
    DWORD WaitForExit()
    {
        // Both a wait that fails and one that runs out give this value, so a program that hangs
        // shows up as a wrong exit code in the caller's comparison and the test goes on.
        DWORD nCode = 0xFFFFFFFF;
        return m_process.WaitForExit(harness::kExitWaitMs, &nCode) ? nCode : 0xFFFFFFFF;
    }

private:
    harness::CChildProcess m_process;  // terminated when it still runs at the end
};

// Starts program with KAVRINTO_STANDIN_EXIT set to pszExit and the given command line (none by
// default) and returns its exit code.
DWORD RunStandin(const std::string& program, const char* pszExit, const char* pszCommandLine = NULL)
{
    // Set before the start so that the child inherits it. As locals go in reverse order, the
    // process object is destroyed first and the variable put back after it. A failed start is
    // reported here, and the exit code is then still asked for.
    CScopedEnv exitMode("KAVRINTO_STANDIN_EXIT", pszExit);
    CStandinProcess process;
    EXPECT_TRUE(process.Start(program, kCurrentDir, pszCommandLine)) << program;
    return process.WaitForExit();
}

// Gives each test a fresh, complete package on disk, so a test may delete or change files without
// putting them back for the next one. The tests share fixed paths and this process's environment,
// and therefore must not run at the same time.
class StandinTest : public testing::Test
{
protected:
    // The whole payload written as the installer writes it.
    void SetUp() override
    {
        // Clears what a run that was broken off may have left, including an old log, whose entries
        // would otherwise be counted with the new ones.
        ASSERT_TRUE(harness::RemovePath(kRoot));
        ASSERT_TRUE(harness::MakeFolders(kPackage));
        ASSERT_TRUE(harness::MakeFolders(kCurrentDir));
        for (int i = 0; i < kPayloadItemCount; ++i)
        {
            ASSERT_TRUE(WritePayloadFile(kPackage, g_payloadTable[i]));
        }
    }
    void TearDown() override { EXPECT_TRUE(harness::RemovePath(kRoot)); }

    // Picks the table rows whose extension matches exactly, case included, and keeps the table's
    // order. The pointers lead into g_payloadTable itself, so nothing has to be freed.
    static std::vector<const PayloadItem*> ItemsOfKind(const char* pszExtension)
    {
        std::vector<const PayloadItem*> items;
        for (int i = 0; i < kPayloadItemCount; ++i)
        {
            if (strcmp(g_payloadTable[i].pszExtension, pszExtension) == 0)
                items.push_back(&g_payloadTable[i]);
        }
        return items;
    }
};

// --- What each file is

// Checks a PE image's headers and that bytes stand behind its last section. *pNt receives the
// headers, *pnSectionsEnd the file offset where the last section's bytes end.
void ExpectPeImage(const std::string& image, WORD nSubsystem, IMAGE_NT_HEADERS32* pNt,
                   std::vector<IMAGE_SECTION_HEADER>* pSections, DWORD* pnSectionsEnd)
{
    // Each ASSERT in this function guards the read after it: the file must hold a DOS header
    // before e_lfanew is read, and the NT headers must fit before they are copied.
    ASSERT_GE(image.size(), sizeof(IMAGE_DOS_HEADER));
    const IMAGE_DOS_HEADER* pDos = (const IMAGE_DOS_HEADER*)image.data();
    ASSERT_EQ(pDos->e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_LE((size_t)pDos->e_lfanew + sizeof(IMAGE_NT_HEADERS32), image.size());
    // Copied out instead of read through a cast pointer, so the caller keeps the headers after the
    // image string is gone and their alignment in the file does not matter.
    memcpy(pNt, image.data() + pDos->e_lfanew, sizeof(*pNt));
    EXPECT_EQ(pNt->Signature, (DWORD)IMAGE_NT_SIGNATURE);
    EXPECT_EQ(pNt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_NE(pNt->FileHeader.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE, 0);
    EXPECT_EQ(pNt->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
    EXPECT_EQ(pNt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(pNt->OptionalHeader.Subsystem, nSubsystem);

    // The section table follows the optional header, whose length is stated in the file header and
    // not fixed by the structure. With e_lfanew 128 and an optional header of 224 bytes the table
    // starts at 128 + 24 + 224 = 376.
    size_t nTable = pDos->e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                    pNt->FileHeader.SizeOfOptionalHeader;
    // At least one section is needed, because the copy below takes the address of element 0.
    ASSERT_GT(pNt->FileHeader.NumberOfSections, 0);
    ASSERT_LE(nTable + pNt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER),
              image.size());
    pSections->resize(pNt->FileHeader.NumberOfSections);
    memcpy(&(*pSections)[0], image.data() + nTable,
           pSections->size() * sizeof(IMAGE_SECTION_HEADER));
    *pnSectionsEnd = 0;
    // Takes the largest end instead of that of the last table entry, so the result does not depend
    // on the order in which the sections' bytes lie in the file.
    for (size_t i = 0; i < pSections->size(); ++i)
    {
        DWORD nEnd = (*pSections)[i].PointerToRawData + (*pSections)[i].SizeOfRawData;
        EXPECT_LE(nEnd, image.size());
        if (nEnd > *pnSectionsEnd)
            *pnSectionsEnd = nEnd;
    }
    EXPECT_LT(*pnSectionsEnd, image.size()) << "no data behind the last section";
}

// The file offset of an address of the image; 0 when no section holds it.
DWORD FileOffsetOf(const std::vector<IMAGE_SECTION_HEADER>& sections, DWORD nRva)
{
    // The range is measured by the bytes in the file, not by the size in memory, so an address in
    // a zero-filled tail is not matched. For a section at address 0x2000 with its bytes at 0x600,
    // address 0x2010 gives 0x10 + 0x600 = 0x610.
    for (size_t i = 0; i < sections.size(); ++i)
    {
        if (nRva >= sections[i].VirtualAddress &&
            nRva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
            return nRva - sections[i].VirtualAddress + sections[i].PointerToRawData;
    }
    // Can stand for "not found" because offset 0 of an image is its DOS header, which belongs to
    // no section.
    return 0;
}

// The header checksum and the one computed over the whole file, as the image help library
// computes them.
void ExpectFullLengthChecksum(const std::string& path)
{
    DWORD nHeaderSum = 0;
    DWORD nComputed = 0;
    ASSERT_EQ(::MapFileAndCheckSumA(path.c_str(), &nHeaderSum, &nComputed),
              (DWORD)CHECKSUM_SUCCESS);
    // A zero header field means that no checksum was set. This is tested on its own so that the
    // failure names that cause and not just a mismatch.
    EXPECT_NE(nHeaderSum, 0u);
    EXPECT_EQ(nHeaderSum, nComputed);
}

// Beyond the common header checks, follows the debug directory from its address in the image to
// its file offset, then each record it lists to the record's data. The data must start behind the
// sections, and the furthest record must end exactly where the file ends, so no unexplained bytes
// are left there.
TEST_F(StandinTest, KernelDriversAreNativeI386ImagesWithDebugRecordsAndAFullChecksum)
{
    std::vector<const PayloadItem*> drivers = ItemsOfKind("sys");
    // The expected count keeps the loop from passing on an empty or shortened list. With 3
    // programs, 3 virtual device drivers and 7 scripts it makes up the 22 items of the table.
    ASSERT_EQ(drivers.size(), 9u);
    for (size_t i = 0; i < drivers.size(); ++i)
    {
        std::string path = PackagePath(ItemFileName(*drivers[i]));
        SCOPED_TRACE(path);
        std::string image = harness::FileBytes(path);
        IMAGE_NT_HEADERS32 nt;
        std::vector<IMAGE_SECTION_HEADER> sections;
        DWORD nSectionsEnd = 0;
        ExpectPeImage(image, IMAGE_SUBSYSTEM_NATIVE, &nt, &sections, &nSectionsEnd);
        ExpectFullLengthChecksum(path);

        // The debug records lie behind the sections, in the file only, and reach its end.
        const IMAGE_DATA_DIRECTORY& debug =
            nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
        ASSERT_GE(debug.Size, sizeof(IMAGE_DEBUG_DIRECTORY));
        // The directory is located by its address in memory and so needs translating, while the
        // records it holds give file offsets that can be used directly.
        DWORD nDirectory = FileOffsetOf(sections, debug.VirtualAddress);
        ASSERT_NE(nDirectory, 0u);
        ASSERT_LE(nDirectory + debug.Size, image.size());
        DWORD nRecordsEnd = 0;
        for (DWORD r = 0; r < debug.Size / sizeof(IMAGE_DEBUG_DIRECTORY); ++r)
        {
            IMAGE_DEBUG_DIRECTORY record;
            memcpy(&record, image.data() + nDirectory + r * sizeof(record), sizeof(record));
            // A zero address says that the record's data is not loaded with the image, which fits
            // its place outside all sections.
            EXPECT_EQ(record.AddressOfRawData, 0u);
            EXPECT_GE(record.PointerToRawData, nSectionsEnd);
            EXPECT_LE(record.PointerToRawData + record.SizeOfData, image.size());
            // Records may be listed in any order, so the furthest end is kept and not the last one
            // seen.
            if (record.PointerToRawData + record.SizeOfData > nRecordsEnd)
                nRecordsEnd = record.PointerToRawData + record.SizeOfData;
        }
        EXPECT_EQ(nRecordsEnd, image.size());
    }
}

// The padding needs no check of its own here: ExpectPeImage fails when the file ends with its last
// section. The checksum is taken over the whole file and so covers the padding too.
TEST_F(StandinTest, ProgramsAreI386GuiImagesPaddedBehindTheirSections)
{
    std::vector<const PayloadItem*> programs = ItemsOfKind("exe");
    ASSERT_EQ(programs.size(), 3u);
    for (size_t i = 0; i < programs.size(); ++i)
    {
        std::string path = PackagePath(ItemFileName(*programs[i]));
        SCOPED_TRACE(path);
        IMAGE_NT_HEADERS32 nt;
        std::vector<IMAGE_SECTION_HEADER> sections;
        DWORD nSectionsEnd = 0;
        ExpectPeImage(harness::FileBytes(path), IMAGE_SUBSYSTEM_WINDOWS_GUI, &nt, &sections,
                      &nSectionsEnd);
        ExpectFullLengthChecksum(path);
    }
}

// These files have a DOS header like the others, but e_lfanew leads to an LE header, so
// ExpectPeImage cannot be used. The test works out where the pages end and requires the version
// record to follow at once and to fill the rest of the file.
TEST_F(StandinTest, VirtualDeviceDriversAreLeImagesWithAVersionRecordAtTheEnd)
{
    std::vector<const PayloadItem*> vxds = ItemsOfKind("vxd");
    ASSERT_EQ(vxds.size(), 3u);
    for (size_t i = 0; i < vxds.size(); ++i)
    {
        std::string image = harness::FileBytes(PackagePath(ItemFileName(*vxds[i])));
        SCOPED_TRACE(ItemFileName(*vxds[i]));
        ASSERT_GE(image.size(), sizeof(IMAGE_DOS_HEADER));
        const IMAGE_DOS_HEADER* pDos = (const IMAGE_DOS_HEADER*)image.data();
        ASSERT_EQ(pDos->e_magic, IMAGE_DOS_SIGNATURE);
        ASSERT_LE((size_t)pDos->e_lfanew + sizeof(IMAGE_VXD_HEADER), image.size());
        IMAGE_VXD_HEADER le;
        memcpy(&le, image.data() + pDos->e_lfanew, sizeof(le));
        EXPECT_EQ(le.e32_magic, IMAGE_VXD_SIGNATURE);
        // Zero in these two fields means little-endian order of bytes and of words.
        EXPECT_EQ(le.e32_border, 0);
        EXPECT_EQ(le.e32_worder, 0);
        EXPECT_EQ(le.e32_cpu, 2);  // 80386
        EXPECT_EQ(le.e32_os, 4);   // Windows 386
        // Needed before the sum below, which subtracts 1 from the page count; a count of 0 would
        // wrap round.
        ASSERT_GT(le.e32_mpages, 0u);

        // The pages, then the version record up to the end of the file.
        DWORD nPagesEnd =
            le.e32_datapage + (le.e32_mpages - 1) * le.e32_pagesize + le.e32_lastpagesize;
        // All pages but the last are full. With pages starting at 4096, 3 pages of 4096 bytes and
        // 100 bytes in the last, the end is 4096 + 2 * 4096 + 100 = 12388, and the record must
        // start there.
        EXPECT_EQ(nPagesEnd, le.e32_winresoff);
        EXPECT_EQ((size_t)le.e32_winresoff + le.e32_winreslen, image.size());
        std::string record = image.substr(le.e32_winresoff);
        ASSERT_GE(record.size(), 12u);
        // The length 6 is given because the bytes include zeros, at which a plain C string would
        // stop.
        EXPECT_EQ(record.substr(0, 6), std::string("\xFF\x10\x00\xFF\x01\x00", 6));
        // The search is for one-byte characters, so a record that held this text as UTF-16 would
        // not match.
        EXPECT_NE(record.find("VS_VERSION_INFO"), std::string::npos);
        EXPECT_NE(record.find("\xBD\x04\xEF\xFE"), std::string::npos);
    }
}

// One row for each setup script. Names in pszFiles must be lower case, since they are compared
// with keys that InfKeys has lower-cased. The marks contain commas and are therefore separated by
// '|'. An empty pszFiles says that the script carries no files at all.
struct DescribedScript
{
    const char* pszName;
    const char* pszSignature;
    const char* pszClass;
    const char* pszFiles;  // the driver files and scripts it names, space-separated
    const char* pszMarks;  // lines it must hold: installed-as names, kernel services
};

// The setup scripts of the driver package as the product divides the work between them.
const DescribedScript kDescribedScripts[] = {
    {"vlm_bus.inf", "$CHICAGO$", "USB", "vlm_bus.sys vlm_wh95.sys vlm_whnt.sys",
     "vlm_wh.sys,vlm_wh95.sys|vlm_wh.sys,vlm_whnt.sys|AddService=vlm_bus,"},
    {"vlm_mdm2.inf", "$WINDOWS NT$", "Modem", "vlm_mdm.sys vlm_cmnt.sys vlm_mdfl.sys",
     "vlm_cm.sys,vlm_cmnt.sys|AddService=vlm_mdm,|AddService=vlm_mdfl,"
     "|HKR,,LowerFilters,0x00010000,vlm_mdfl"},
    {"vlm_mdmv.inf", "$CHICAGO$", "Modem", "", ""},
    {"vlm_mdmw.inf", "$CHICAGO$", "USB",
     "vlm_mdm.sys vlm_cr.sys vlm_cm95.sys vlm_cmnt.sys vlm_vcr.vxd vlm_comm.vxd vlm_vcd.vxd "
     "vlm_mdmv.inf",
     "vlm_cm.sys,vlm_cm95.sys"},
    {"vlm_sdm2.inf", "$WINDOWS NT$", "Ports", "vlm_serd.sys vlm_cmnt.sys",
     "vlm_cm.sys,vlm_cmnt.sys|AddService=vlm_serd,"},
    {"vlm_sdmv.inf", "$CHICAGO$", "Ports", "", ""},
    {"vlm_sdmw.inf", "$CHICAGO$", "USB",
     "vlm_serd.sys vlm_cr.sys vlm_cm95.sys vlm_cmnt.sys vlm_vcr.vxd vlm_comm.vxd vlm_vcd.vxd "
     "vlm_sdmv.inf",
     "vlm_cm.sys,vlm_cm95.sys"},
};

// Field 0 is the key of the line, and the values after it count from 1. A field that is absent or
// does not fit the buffer gives an empty string, which then fails the caller's comparison.
std::string InfField(INFCONTEXT* pContext, DWORD nField)
{
    char szField[512];
    DWORD nNeeded = 0;
    if (!::SetupGetStringFieldA(pContext, nField, szField, sizeof(szField), &nNeeded))
        return std::string();
    return szField;
}

// Reads the first value of the first line with this key. A missing section or key gives an empty
// string, as a missing field does.
std::string InfValue(HINF hInf, const char* pszSection, const char* pszKey)
{
    INFCONTEXT context;
    if (!::SetupFindFirstLineA(hInf, pszSection, pszKey, &context))
        return std::string();
    return InfField(&context, 1);
}

// The keys of a section's lines, lower-cased (the file system ignores case).
std::set<std::string> InfKeys(HINF hInf, const char* pszSection)
{
    std::set<std::string> keys;
    INFCONTEXT context;
    // With a null key the search stops at the section's first line, whatever its key. A missing or
    // empty section gives an empty set, which is the expected result for scripts that carry no
    // files.
    if (!::SetupFindFirstLineA(hInf, pszSection, NULL, &context))
        return keys;
    do
    {
        // The context already stands on the first line here, hence the loop that reads before it
        // moves on.
        std::string key = InfField(&context, 0);
        for (size_t i = 0; i < key.size(); ++i)
            key[i] = (char)tolower((unsigned char)key[i]);
        // A set drops the order of the lines and any repeats, so the comparison is about which
        // files are named and not how they are listed.
        keys.insert(key);
    } while (::SetupFindNextLine(&context, &context));
    return keys;
}

TEST_F(StandinTest, SetupScriptsParseWithTheirSignatureClassAndFiles)
{
    // Ties the rows above to the payload: a script added to the table of items without a row here
    // fails at once.
    ASSERT_EQ(ItemsOfKind("inf").size(), sizeof(kDescribedScripts) / sizeof(kDescribedScripts[0]));
    for (size_t i = 0; i < sizeof(kDescribedScripts) / sizeof(kDescribedScripts[0]); ++i)
    {
        const DescribedScript& described = kDescribedScripts[i];
        std::string path = PackagePath(described.pszName);
        SCOPED_TRACE(path);
        UINT nErrorLine = 0;
        // The system's own parser reads the script in the Windows 95 and NT 4 style. On a syntax
        // error it returns the invalid handle and the number of the line, which goes into the
        // message.
        HINF hInf = ::SetupOpenInfFileA(path.c_str(), NULL, INF_STYLE_WIN4, &nErrorLine);
        ASSERT_NE(hInf, INVALID_HANDLE_VALUE) << "error in line " << nErrorLine;

        EXPECT_EQ(InfValue(hInf, "Version", "Signature"), described.pszSignature);
        EXPECT_EQ(InfValue(hInf, "Version", "Class"), described.pszClass);
        // A GUID in text form has 36 characters, and the two braces round it make 38.
        EXPECT_EQ(InfValue(hInf, "Version", "ClassGUID").size(), 38u);

        // The files it carries: those of its row and, where it carries any, the uninstaller.
        std::set<std::string> expected;
        std::vector<std::string> files = Split(described.pszFiles, ' ');
        for (size_t f = 0; f < files.size(); ++f)
        {
            // Splitting an empty pszFiles gives one empty part, which must not become an expected
            // file.
            if (!files[f].empty())
                expected.insert(files[f]);
        }
        if (!expected.empty())
            expected.insert("vlm_uninstall.exe");
        EXPECT_EQ(InfKeys(hInf, "SourceDisksFiles"), expected);

        // Each script names the package's uninstaller as its uninstall program.
        bool bNamesUninstaller = false;
        INFCONTEXT context;
        if (::SetupFindFirstLineA(hInf, "VLM.Uninstall.AddReg", NULL, &context))
        {
            do
            {
                // In a line that adds a registry value, field 3 is the value's name and field 5
                // its data, after the root, the subkey and the flags. Only the end of the data is
                // compared, as the folder before it is not the test's concern.
                if (InfField(&context, 3) == "UninstallString" &&
                    EndsWith(InfField(&context, 5), "\\VLM_Uninstall.exe"))
                    bNamesUninstaller = true;
            } while (::SetupFindNextLine(&context, &context));
        }
        EXPECT_TRUE(bNamesUninstaller);
        ::SetupCloseInfFile(hInf);

        // The marks are looked up in the raw text, since they stand for whole beginnings of lines
        // and not for single fields.
        std::string text = harness::FileBytes(path);
        std::vector<std::string> marks = Split(described.pszMarks, '|');
        for (size_t m = 0; m < marks.size(); ++m)
        {
            if (!marks[m].empty())
            {
                // The line break in front makes the mark match only at the start of a line. The
                // closing comma in a mark such as "AddService=vlm_mdm," keeps a longer service
                // name from matching.
                EXPECT_NE(text.find("\r\n" + marks[m]), std::string::npos) << marks[m];
            }
        }
    }
}

// --- How the programs behave

TEST_F(StandinTest, DriverSetupEndsWithZeroBesideACompletePackageAndLogsItsStart)
{
    // The command line as given and the arguments the C runtime finds after the program's name.
    // An unquoted path with blanks is what Windows makes of a null command line.
    struct Start
    {
        const char* pszCommandLine;
        int nArguments;
    };
    // The second row splits at the blank in "Program Files": the name ends at "C:\Program" and the
    // rest is 1 argument. In the third, /s and the quoted pair of words make 2.
    const Start starts[] = {
        {"\"C:\\payload-standin-test\\Driver\\Setup.exe\"", 0},
        {"C:\\Program Files\\KAVRINTO\\Driver\\Setup.exe", 1},
        {"Setup.exe /s \"two words\"", 2},
    };
    CScopedEnv log("KAVRINTO_STANDIN_LOG", kLog);
    for (size_t i = 0; i < sizeof(starts) / sizeof(starts[0]); ++i)
    {
        SCOPED_TRACE(starts[i].pszCommandLine);
        // The program adds to an existing log, so the old one must go for the count of 1 below to
        // hold in each round.
        ASSERT_TRUE(harness::RemovePath(kLog));
        // The two clock readings enclose the run, so the start time in the log must lie between
        // them.
        ULONGLONG nBefore = Now();
        EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "auto", starts[i].pszCommandLine), 0u);
        ULONGLONG nAfter = Now();

        harness::CStandInLog written = harness::ReadStandInLog(kLog);
        ASSERT_TRUE(written.bRead);
        ASSERT_TRUE(written.bEveryLineEnded);
        ASSERT_EQ(written.starts.size(), 1u);
        const harness::CStandInStart& start = written.starts[0];
        ASSERT_EQ(start.nFields, harness::kStandInLogFields);
        // Must be the real path of the program even in the rounds whose command line names another
        // one.
        EXPECT_EQ(start.module, PackagePath("Setup.exe"));
        EXPECT_EQ(start.currentDir, kCurrentDir);
        EXPECT_LE(nBefore, start.nStartTime);
        EXPECT_LE(start.nStartTime, nAfter);
        EXPECT_EQ(start.commandLine, starts[i].pszCommandLine);
        EXPECT_EQ(start.nArguments, starts[i].nArguments);
        EXPECT_EQ(start.package, "complete");
    }
}

TEST_F(StandinTest, DriverSetupEndsWithOneWhenAFileIsMissingOrOfAnotherSize)
{
    // Each row spoils one file of an otherwise complete package. Cutting one byte off vlm_mdm.sys
    // leaves 82639 of its 82640 bytes, and the folder row shows that a matching name alone is not
    // enough.
    struct Damage
    {
        const char* pszName;
        int nSizeChange;      // 0: remove the file; otherwise bytes added or cut off
        bool bFolderInstead;  // a folder of that name instead of the file
    };
    const Damage damages[] = {
        {"vlm_cr.sys", 0, false},  {"VLM_Uninstall.exe", 0, false}, {"vlm_mdm.sys", -1, false},
        {"vlm_bus.inf", 1, false}, {"vlm_comm.vxd", 0, true},
    };
    CScopedEnv log("KAVRINTO_STANDIN_LOG", kLog);
    for (size_t i = 0; i < sizeof(damages) / sizeof(damages[0]); ++i)
    {
        const Damage& damage = damages[i];
        SCOPED_TRACE(damage.pszName);
        std::string path = PackagePath(damage.pszName);
        // Read before the file is removed, because the changed copy is made from these bytes.
        std::string bytes = harness::FileBytes(path);
        ASSERT_TRUE(harness::RemovePath(path));
        if (damage.bFolderInstead)
        {
            ASSERT_TRUE(harness::MakeFolders(path));
        }
        if (damage.nSizeChange != 0)
        {
            std::string changed =
                damage.nSizeChange < 0 ? bytes.substr(0, bytes.size() - 1) : bytes + "\r";
            ASSERT_TRUE(harness::WriteFileBytes(path, changed));
        }

        ASSERT_TRUE(harness::RemovePath(kLog));
        EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "auto"), 1u);
        harness::CStandInLog written = harness::ReadStandInLog(kLog);
        EXPECT_TRUE(written.bEveryLineEnded);
        ASSERT_EQ(written.starts.size(), 1u);
        EXPECT_EQ(written.starts[0].package, "incomplete");

        // Undoes this round's damage, so that each round tests exactly one fault. The path is
        // cleared first because it may now be a folder, and the file is written anew from the
        // table.
        ASSERT_TRUE(harness::RemovePath(path));
        for (int item = 0; item < kPayloadItemCount; ++item)
        {
            if (ItemFileName(g_payloadTable[item]) == damage.pszName)
            {
                ASSERT_TRUE(WritePayloadFile(kPackage, g_payloadTable[item]));
            }
        }
    }
    // Confirms that the files put back make a complete package again, so the failures above came
    // from the damage alone.
    EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "auto"), 0u);
}

TEST_F(StandinTest, DriverSetupEndsWithTheCodeGivenInTheEnvironment)
{
    // One log serves all three runs and is not cleared between them, so its entries stand in the
    // order of the starts.
    CScopedEnv log("KAVRINTO_STANDIN_LOG", kLog);
    EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "7"), 7u);
    ASSERT_TRUE(harness::RemovePath(PackagePath("vlm_cr.sys")));
    // The package is now incomplete, which would give 1 under "auto"; a number in the variable
    // takes precedence over that result.
    EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "0"), 0u);
    EXPECT_EQ(RunStandin(PackagePath("Setup.exe"), "4294967295"), 4294967295u);
    // Every start is logged, whatever it ends with.
    harness::CStandInLog written = harness::ReadStandInLog(kLog);
    EXPECT_TRUE(written.bEveryLineEnded);
    ASSERT_EQ(written.starts.size(), 3u);
    EXPECT_EQ(written.starts[0].package, "complete");
    EXPECT_EQ(written.starts[1].package, "incomplete");
}

TEST_F(StandinTest, DriverSetupShowsWhatItFoundUntilClose)
{
    struct Case
    {
        bool bComplete;
        const char* pszSummary;
        const char* pszDetail;
        DWORD nExitCode;
    };
    const Case cases[] = {
        {true, "The USB driver package is complete.", "vlm_mdm.sys: 82640 bytes, ok\r\n", 0},
        {false, "The USB driver package is incomplete.", "vlm_mdm.sys: missing\r\n", 1},
    };
    // The complete case has to come first: the second one deletes vlm_mdm.sys and nothing puts it
    // back before the test ends.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pszSummary);
        if (!c.bComplete)
        {
            ASSERT_TRUE(harness::RemovePath(PackagePath("vlm_mdm.sys")));
        }
        // With the variable removed, the program shows its window and stays until the button is
        // pressed, instead of ending by itself.
        CScopedEnv noExit("KAVRINTO_STANDIN_EXIT", NULL);
        CStandinProcess setup;
        ASSERT_TRUE(setup.Start(PackagePath("Setup.exe")));
        HWND hWindow = harness::WaitForVisibleWindow(setup.Id(), "USB Driver Setup");
        ASSERT_TRUE(hWindow != NULL);
        EXPECT_EQ(harness::ControlText(hWindow, IDOK), "Close");
        EXPECT_EQ(harness::ControlText(hWindow, 1001), c.pszSummary);
        std::string details = harness::ControlText(hWindow, 1002);
        EXPECT_NE(details.find(std::string("Package folder: ") + kPackage + "\\\r\n"),
                  std::string::npos)
            << details;
        EXPECT_NE(details.find(c.pszDetail), std::string::npos) << details;
        ASSERT_TRUE(harness::ClickButton(hWindow, IDOK));
        EXPECT_EQ(setup.WaitForExit(), c.nExitCode);
    }
}

// Puts HKCU\Software\Velmora\KAVRINTO "USB Downloader" back as it was.
class CInstallModeSnapshot
{
public:
    // Takes the value as it is at construction, so the object must exist before a test calls Store
    // or Remove.
    CInstallModeSnapshot()
        : m_saved(harness::ReadRegValue(HKEY_CURRENT_USER, harness::kSettingsKey, kValue))
    {}
    ~CInstallModeSnapshot()
    {
        if (m_saved.bExists)
            Store(m_saved.dwType, m_saved.strData);
        else
            Remove();
    }
    // Writes the bytes exactly as given, with no terminator added; a caller that wants one must
    // include it in data. The key is created when it does not exist yet.
    static bool Store(DWORD dwType, const std::string& data)
    {
        HKEY hKey;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, harness::kSettingsKey, 0, NULL, 0, KEY_SET_VALUE,
                              NULL, &hKey, NULL) != ERROR_SUCCESS)
            return false;
        LONG nResult =
            ::RegSetValueExA(hKey, kValue, 0, dwType, (const BYTE*)data.data(), (DWORD)data.size());
        ::RegCloseKey(hKey);
        return nResult == ERROR_SUCCESS;
    }
    static void Remove()
    {
        HKEY hKey;
        // When the key cannot be opened there is nothing to delete, which is the state wanted.
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, harness::kSettingsKey, 0, KEY_SET_VALUE, &hKey) !=
            ERROR_SUCCESS)
            return;
        ::RegDeleteValueA(hKey, kValue);
        ::RegCloseKey(hKey);
    }

private:
    static const char kValue[];
    harness::CRegValue m_saved;
};
const char CInstallModeSnapshot::kValue[] = "USB Downloader";

TEST_F(StandinTest, MainProgramAnswersWithTheInstallationMode)
{
    struct Case
    {
        bool bStored;
        DWORD dwType;
        std::string data;
        DWORD nExitCode;
    };
    // The lengths count the terminator: std::string("1", 2) is the digit and its zero byte. Only
    // the texts "1" and "0" name a mode; other text, a number type with the value 1, or no value
    // at all gives 2.
    const Case cases[] = {
        {true, REG_SZ, std::string("1", 2), 1},
        {true, REG_SZ, std::string("0", 2), 0},
        {true, REG_SZ, std::string("1", 1), 1},  // stored without its terminator
        {true, REG_SZ, std::string("2", 2), 2},
        {true, REG_SZ, std::string("01", 3), 2},
        {true, REG_SZ, std::string("", 1), 2},
        {true, REG_DWORD, std::string("\x01\x00\x00\x00", 4), 2},
        {false, REG_NONE, std::string(), 2},
    };
    CInstallModeSnapshot snapshot;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        if (c.bStored)
        {
            ASSERT_TRUE(CInstallModeSnapshot::Store(c.dwType, c.data));
        }
        else
            CInstallModeSnapshot::Remove();
        EXPECT_EQ(RunStandin(PackagePath("KAVRINTO.exe"), "auto"), c.nExitCode);
    }
    // The loop has left no value stored, which would give 2 under "auto", so the 9 can only come
    // from the variable.
    EXPECT_EQ(RunStandin(PackagePath("KAVRINTO.exe"), "9"), 9u);
}

TEST_F(StandinTest, MainProgramShowsItsVersionAndModeUntilClose)
{
    struct Case
    {
        const char* pszStored;
        const char* pszShown;
        DWORD nExitCode;
    };
    const Case cases[] = {
        {"1", "Installation mode: developer", 1},
        {"0", "Installation mode: service centre", 0},
        {"x", "Installation mode: unknown", 2},
    };
    CInstallModeSnapshot snapshot;
    CScopedEnv noExit("KAVRINTO_STANDIN_EXIT", NULL);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pszShown);
        // The length 2 takes the one character together with its terminator, so each text in the
        // cases must be exactly one character long.
        ASSERT_TRUE(CInstallModeSnapshot::Store(REG_SZ, std::string(c.pszStored, 2)));
        CStandinProcess program;
        ASSERT_TRUE(program.Start(PackagePath("KAVRINTO.exe")));
        HWND hWindow = harness::WaitForVisibleWindow(program.Id(), "KAVRINTO");
        ASSERT_TRUE(hWindow != NULL);
        EXPECT_EQ(harness::ControlText(hWindow, 1001), "USB Downloader Ver 1.3");
        EXPECT_EQ(harness::ControlText(hWindow, 1002), c.pszShown);
        EXPECT_EQ(harness::ControlText(hWindow, IDOK), "Close");
        ASSERT_TRUE(harness::ClickButton(hWindow, IDOK));
        EXPECT_EQ(program.WaitForExit(), c.nExitCode);
    }
}

TEST_F(StandinTest, UninstallerSaysWhatItWouldRemoveAndRemovesNothing)
{
    EXPECT_EQ(RunStandin(PackagePath("VLM_Uninstall.exe"), "auto"), 0u);
    EXPECT_EQ(RunStandin(PackagePath("VLM_Uninstall.exe"), "3"), 3u);

    // Created after the two runs above, which set the variable themselves and have put it back by
    // now.
    CScopedEnv noExit("KAVRINTO_STANDIN_EXIT", NULL);
    CStandinProcess uninstaller;
    ASSERT_TRUE(uninstaller.Start(PackagePath("VLM_Uninstall.exe")));
    HWND hWindow = harness::WaitForVisibleWindow(uninstaller.Id(), "USB Driver Uninstall");
    ASSERT_TRUE(hWindow != NULL);
    EXPECT_EQ(harness::ControlText(hWindow, 1003), "Nothing has been removed.");
    std::string list = harness::ControlText(hWindow, 1002);
    // The driver package is the first 21 rows of the table, Setup.exe included. The main program,
    // the last row, is not required in the list.
    for (int i = 0; i < kDriverPackageItemCount; ++i)
    {
        EXPECT_NE(list.find(ItemFileName(g_payloadTable[i]) + "\r\n"), std::string::npos)
            << ItemFileName(g_payloadTable[i]);
    }
    ASSERT_TRUE(harness::ClickButton(hWindow, IDOK));
    EXPECT_EQ(uninstaller.WaitForExit(), 0u);

    // Looks at the files only after the program has ended, and at all items, the main program
    // included. The size also shows that no file was emptied or cut.
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        EXPECT_EQ(harness::FileSize(PackagePath(ItemFileName(g_payloadTable[i]))),
                  (long long)g_payloadTable[i].nLength);
    }
}

}  // namespace
