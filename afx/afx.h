// afx.h - the framework layer in one include: strings, windows, the application object,
// message maps, dialogs and dialog data exchange, and the input a window must not take.
#pragma once

#include "afxdlg.h"
#include "afxinput.h"
#include "afxmsg.h"
#include "afxstr.h"
#include "afxwin.h"
