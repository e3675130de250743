// The application object: starts the installer and holds the install folder that every page
// shares.
#pragma once

#include "afx/afx.h"
#include "pages/InstallReport.h"

class CSetupApp : public CWinApp
{
public:
    CSetupApp();

    // The current install folder, narrow text; set by the welcome page, read by the later pages.
    CString m_strInstallFolder;

    // What the run could not do so far; the access page reports it before the completion page.
    InstallReport m_report;

    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

inline CSetupApp* GetSetupApp()
{
    return static_cast<CSetupApp*>(AfxGetApp());
}
