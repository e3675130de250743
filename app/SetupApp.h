// The application object: starts the installer and is the run that every page shares
// (CSetupRun: the install folder, the report).
#pragma once

#include "afx/afx.h"
#include "pages/SetupRun.h"

class CSetupApp : public CSetupRun
{
public:
    CSetupApp();

    virtual BOOL InitInstance();

    // Publishes the awaited program for a second start to bring forward.
    virtual void OnAwaitedProgram(DWORD dwProcessId);

    DECLARE_MESSAGE_MAP()
};
