// afxinput.h - mouse and keyboard input that a window must not take.
//
//   AfxDiscardQueuedInput();              // input given while the thread was busy: gone
//   AfxDiscardEarlyInput(pPage->m_hWnd);  // the page just came on screen: no clicks, no keys
//                                         // for the system's double-click time
//
// Both are for a window that has just taken the place of another under the user's pointer and
// keyboard focus: clicks and keys given then were aimed at the window that stood there before.
// Early input is discarded wherever the thread takes its messages from the queue (the
// framework's modal loop, the folder browser's, a message box's), through a hook on the
// thread's message retrieval; messages sent to a window (a BM_CLICK) are not input and pass.
#pragma once

#include <windows.h>

// Removes the mouse and keyboard messages (client and non-client) waiting in this thread's queue,
// for every window of the thread; other messages, posted ones included, stay. For the end of a
// long blocking step: input given meanwhile was aimed at what was on screen then.
void AfxDiscardQueuedInput();

// From dwFrom on, mouse-button messages (client and non-client) and key messages addressed to
// hWnd or a window inside it are discarded while they come within the double-click time
// (GetDoubleClickTime) of dwFrom, or of the input discarded last, so that a series of quick clicks
// begun on the window before is discarded whole. A key that was held down when the window came
// (its auto-repeat and its release) is discarded until it is released, however long it is held.
// Input given earlier than dwFrom and still waiting is discarded too. Replaces the rule for any
// window before; hWnd NULL ends it.
void AfxDiscardEarlyInput(HWND hWnd, DWORD dwFrom = ::GetTickCount());

// The rule of AfxDiscardEarlyInput for one message that the thread takes from its queue: TRUE
// when it is to be discarded. bRemoved: the message leaves the queue, and the rule remembers it.
BOOL AfxIsEarlyInput(const MSG* pMsg, BOOL bRemoved);
