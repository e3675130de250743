/*
 * Finds a message box through its owner window and reads its contents into plain values.
 * WaitForMessageBoxOwnedBy repeats an enumeration of the top-level windows until FindOwnedDialog
 * stores a match; ReadMessageBox then collects texts, buttons and icon from the visible child
 * controls of the box it is given.
 */
#include "tests/support/MessageBox.h"

#include <gtest/gtest.h>

#include "tests/support/WindowDriver.h"

namespace harness {

namespace {

std::vector<HWND> VisibleChildrenOfClass(HWND hParent, const char* pszClass)
{
    std::vector<HWND> found;
    std::vector<HWND> children = ChildWindows(hParent);
    for (size_t i = 0; i < children.size(); ++i)
        if (::IsWindowVisible(children[i]) &&
            ::lstrcmpiA(ClassName(children[i]).c_str(), pszClass) == 0)
            found.push_back(children[i]);
    return found;
}

// Sent with a timeout, so a box that hangs is recorded as a failure instead of blocking the test.
bool ShowsIcon(HWND hStatic)
{
    DWORD_PTR hIcon = 0;
    if (!::SendMessageTimeoutA(hStatic, STM_GETICON, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                               kSendTimeoutMs, &hIcon))
    {
        ADD_FAILURE() << "the message box's icon control does not answer";
        return false;
    }
    return hIcon != 0;
}

struct COwnedSearch
{
    HWND hOwner;
    HWND hFound;
};

// Returning FALSE ends the enumeration at the first match. Ordinary dialogs share the class
// #32770, so one with the same owner matches too.
BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam)
{
    COwnedSearch* pSearch = reinterpret_cast<COwnedSearch*>(lParam);
    if (::GetWindow(hWnd, GW_OWNER) == pSearch->hOwner && ::IsWindowVisible(hWnd) &&
        ClassName(hWnd) == "#32770")
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

CMessageBoxView ReadMessageBox(HWND hBox)
{
    CMessageBoxView box;
    box.hOwner = ::GetWindow(hBox, GW_OWNER);
    box.caption = Caption(hBox);
    box.bShowsIcon = false;
    std::vector<HWND> statics = VisibleChildrenOfClass(hBox, "Static");
    for (size_t i = 0; i < statics.size(); ++i)
    {
        // The type is a number under a mask, not a flag: SS_ICON is 3 and shares bits with
        // SS_CENTER (1) and SS_RIGHT (2).
        if ((Style(statics[i]) & SS_TYPEMASK) == SS_ICON && ShowsIcon(statics[i]))
            box.bShowsIcon = true;
        std::string text = WindowText(statics[i]);
        if (!text.empty())
            box.texts.push_back(text);
    }
    std::vector<HWND> buttons = VisibleChildrenOfClass(hBox, "Button");
    for (size_t i = 0; i < buttons.size(); ++i)
        box.buttons.push_back(::GetDlgCtrlID(buttons[i]));
    return box;
}

HWND WaitForMessageBoxOwnedBy(HWND hOwner, DWORD timeoutMs)
{
    COwnedSearch search = {hOwner, NULL};
    WaitUntil(
        [&] {
            ::EnumWindows(FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
            return search.hFound != NULL;
        },
        timeoutMs);
    return search.hFound;
}

}  // namespace harness
