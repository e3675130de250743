// For a test of what the framework does on a Windows without the calls of later versions
// (afx/afxlatercalls.h): while a CWithoutLaterCalls lives, their lookup finds none of them, so that
// the stand-ins run in this process.
//
//   {
//       harness::CWithoutLaterCalls without;
//       HWND hRoot = AfxGetRootWindow(hWnd);  // up the parent chain, as without GetAncestor
//   }
#pragma once

#include "afx/afxlatercalls.h"

namespace harness {

class CWithoutLaterCalls
{
public:
    CWithoutLaterCalls() { AfxSetLaterCallLookup(FindNone); }
    ~CWithoutLaterCalls() { AfxSetLaterCallLookup(NULL); }

private:
    CWithoutLaterCalls(const CWithoutLaterCalls&);
    CWithoutLaterCalls& operator=(const CWithoutLaterCalls&);

    static FARPROC FindNone(const char*, const char*) { return NULL; }
};

}  // namespace harness
