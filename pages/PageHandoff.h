// The page hand-off: how a forward button moves the user from the current page to its successor.
//
// The whole hand-off is this file and two rules of the framework layer that it relies on:
// - the disabled-click rule (CDialog::HandleMessage, afx/dialog.cpp): a click reported by a
//   disabled button does nothing, however the click came. The hand-off disables one control of
//   the page it leaves: on the welcome and driver pages the forward button, which so cannot run
//   the page's work again; on the access page the code field, whose two buttons disable each
//   other as they are pressed;
// - the input a page must not take (afx/afxinput.h, afx/input.cpp): input waiting when the
//   successor comes on screen is discarded (AfxDiscardQueuedInput), and so are the clicks and
//   keys that reach the successor within the double-click time after it came, or after it became
//   usable at the end of a long step, or after the input it discarded last, but never later
//   than twice the double-click time (AfxDiscardEarlyInput). The forward buttons of the pages
//   stand in the same place, and such input was aimed at the page that stood there before.
//   Typing into an edit field passes at once: it chooses nothing. The pages' message boxes
//   (AfxMessageBox) and the driver setup program's start (AfxWaitOutQuickInput) follow the
//   same rule.
#pragma once

#include <new>

#include "afx/afx.h"

// TRUE once the current page has handed over to pSuccessor: the successor's window exists and
// stands in the current page's place for the rest of the run.
template <class TPage>
BOOL HasHandedOffTo(const TPage* pSuccessor)
{
    return pSuccessor != NULL && pSuccessor->m_hWnd != NULL;
}

// The page has just come on screen, or has just become usable after a long step behind its
// hand-off: input given until now, and quick input that follows it, was meant for the page that
// stood there before. Nothing is done for a page without a window.
template <class TPage>
void DiscardInputAimedBefore(const TPage* pPage)
{
    AfxDiscardQueuedInput();
    if (HasHandedOffTo(pPage))
        AfxDiscardEarlyInput(pPage->m_hWnd);
}

// Shows the successor page where pCurrent stands and hides pCurrent. The successor is created
// once, owned by pCurrent, and kept in pSuccessor for the rest of the run; a later call only
// activates it. Creating it disables control nIDDisable of pCurrent. When the successor has no
// window (it could not be created), pCurrent stays on screen, active, with that control enabled;
// a later call finds the object kept and neither creates nor activates anything.
template <class TPage>
void HandOffToPage(CDialog* pCurrent, TPage*& pSuccessor, int nIDDisable)
{
    if (pSuccessor != NULL)
    {
        // Activating no window would take the activation from pCurrent.
        if (HasHandedOffTo(pSuccessor))
            pSuccessor->SetActiveWindow();
    }
    else
    {
        pSuccessor = new (std::nothrow) TPage;
        if (pSuccessor == NULL)
            return;
        if (pSuccessor->Create(pCurrent))
        {
            CWnd wndDisable = pCurrent->GetDlgItem(nIDDisable);
            if (wndDisable.m_hWnd != NULL)
                wndDisable.EnableWindow(FALSE);
        }
        pSuccessor->ShowWindow(SW_SHOW);
    }
    if (HasHandedOffTo(pSuccessor))
    {
        pCurrent->ShowWindow(SW_HIDE);
        DiscardInputAimedBefore(pSuccessor);
    }
}
