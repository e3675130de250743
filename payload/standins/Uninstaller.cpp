// Stand-in of the driver uninstaller "VLM_Uninstall.exe": says which files of the USB driver
// package it would remove, removes nothing, and ends with 0.
#include <windows.h>

#include "PackageFiles.h"
#include "payload/standins/StandinCommon.h"
#include "payload/standins/StandinResource.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CTextBuffer list;
    for (int i = 0; i < kPackageFileCount; ++i)
    {
        list.Append(kPackageFiles[i].pszName);
        list.Append("\r\n");
    }
    CStandinDialogText texts[] = {
        {IDC_STANDIN_SUMMARY,
         "The uninstaller would remove these files of the USB driver package:"},
        {IDC_STANDIN_DETAILS, list.Text()},
        {IDC_STANDIN_NOTE, "Nothing has been removed."},
    };
    return RunStandin(hInstance, IDD_STANDIN, texts, 3, 0);
}
