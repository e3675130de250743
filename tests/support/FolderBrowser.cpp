#include "tests/support/FolderBrowser.h"

#include "tests/support/WindowDriver.h"

namespace harness {

const char kFolderBrowserCaption[] = "\xC6\xFA\xB4\xF5\x20\xBC\xB1\xC5\xC3";

static bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool PickFolderInBrowser(HWND hBrowser, const std::string& folder)
{
    HWND hTree = FindChildOfClass(hBrowser, "SysTreeView32");
    HWND hName = FindChildOfClass(hBrowser, "Edit");
    if (hTree == NULL || hName == NULL)
        return false;
    HTREEITEM hItem = TreeRoot(hTree);
    if (!SelectTreeItem(hTree, hItem))
        return false;

    for (size_t start = 0; start < folder.size();)
    {
        size_t end = folder.find('\\', start);
        if (end == std::string::npos)
            end = folder.size();
        std::string part = folder.substr(start, end - start);
        start = end + 1;
        // A drive shows under its label, as "... (D:)".
        bool bDrive = part.size() == 2 && part[1] == ':';

        if (!ExpandTreeItem(hTree, hItem))
            return false;
        HTREEITEM hChild = TreeFirstChild(hTree, hItem);
        for (; hChild != NULL; hChild = TreeNextSibling(hTree, hChild))
        {
            if (!SelectTreeItem(hTree, hChild))
                return false;
            std::string name = WindowText(hName);
            if (bDrive ? EndsWith(name, "(" + part + ")")
                       : ::lstrcmpiA(name.c_str(), part.c_str()) == 0)
                break;
        }
        if (hChild == NULL)
            return false;
        hItem = hChild;
    }
    return IsControlEnabled(hBrowser, IDOK);
}

bool EndBrowsing(HWND hBrowser, const char* pszFolder)
{
    if (pszFolder == NULL)
        return ClickButton(hBrowser, IDCANCEL);
    return PickFolderInBrowser(hBrowser, pszFolder) && ClickButton(hBrowser, IDOK);
}

}  // namespace harness
