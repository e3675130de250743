// afx.h - the framework layer in one include: strings, windows, the application object,
// message maps, dialogs and dialog data exchange, the input a window must not take, and the
// system calls that not every Windows has.
#pragma once

#include "afxdlg.h"
#include "afxinput.h"
#include "afxlatercalls.h"
#include "afxmsg.h"
#include "afxstr.h"
#include "afxwin.h"
