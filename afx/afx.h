// afx.h - the framework layer in one include: strings, windows, the application object,
// message maps, dialogs and dialog data exchange, the input a window must not take, another
// process's window brought to the front, the system calls that not every Windows has, texts read
// back from the system, and owners of what COM hands out.
#pragma once

#include "afxcom.h"
#include "afxdlg.h"
#include "afxfront.h"
#include "afxinput.h"
#include "afxlatercalls.h"
#include "afxmsg.h"
#include "afxstr.h"
#include "afxtext.h"
#include "afxwin.h"
