// The application object: starts the installer and holds the install folder that every page
// shares.
#pragma once

#include "afx/afx.h"

class CSetupApp : public CWinApp
{
public:
    CSetupApp();

    // The current install folder, narrow text; set by the welcome page, read by the later pages.
    CString m_strInstallFolder;

    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

inline CSetupApp* GetSetupApp()
{
    return static_cast<CSetupApp*>(AfxGetApp());
}
