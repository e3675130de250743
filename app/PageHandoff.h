// The page hand-off: how a forward button moves the user from the current page to its successor.
#pragma once

#include <new>

#include "afx/afx.h"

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
        if (pSuccessor->m_hWnd != NULL)
            pSuccessor->SetActiveWindow();
    }
    else
    {
        pSuccessor = new (std::nothrow) TPage;
        if (pSuccessor == NULL)
            return;
        if (pSuccessor->Create(pCurrent))
            pCurrent->GetDlgItem(nIDDisable)->EnableWindow(FALSE);
        pSuccessor->ShowWindow(SW_SHOW);
    }
    if (pSuccessor->m_hWnd != NULL)
        pCurrent->ShowWindow(SW_HIDE);
}
