// A dialog of the framework tests' template (IDD_AFX_TEST) that counts the clicks its "Next"
// handler gets: the tests of the rules that decide whether input reaches a handler look at the
// count. OK and Cancel do nothing, so that no key ends the dialog under a test.
#pragma once

#include "afx/afx.h"

class CClickCountingDialog : public CDialog
{
public:
    CClickCountingDialog();

    int m_nClicks;

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
    afx_msg void OnNext() { ++m_nClicks; }

    DECLARE_MESSAGE_MAP()
};
