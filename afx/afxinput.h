// afxinput.h - mouse and keyboard input that a window must not take.
//
//   AfxDiscardQueuedInput();              // input given while the thread was busy: gone
//   AfxDiscardEarlyInput(pPage->m_hWnd);  // the page just came on screen: no clicks, no keys
//                                         // that choose, for the system's double-click time
//   AfxMessageBox(m_hWnd, pszText, pszCaption, MB_OK);  // a box under the same rule
//   AFX_STEP_INPUT input;                 // first in a handler whose step starts a program:
//   AfxGetStepInput(&input);              // the input that began it
//   AfxWaitOutQuickInput(&input);         // before the program started for the user takes the
//                                         // screen
//
// All are for a window that has just taken the place of another under the user's pointer and
// keyboard focus: clicks and keys given then were aimed at the window that stood there before.
// Early input is discarded wherever the thread takes its messages from the queue (the
// framework's modal loop, the folder browser's, a message box's), through a hook on the
// thread's message retrieval; messages sent to a window (a BM_CLICK) are not input and pass.
// Typing into an edit field chooses nothing and is never discarded by the early-input rule,
// typing through an input method (IME) included.
#pragma once

#include <windows.h>

// Removes the mouse and keyboard messages (client and non-client) waiting in this thread's queue,
// for every window of the thread; other messages, posted ones included, stay. For the end of a
// long blocking step: input given meanwhile was aimed at what was on screen then.
void AfxDiscardQueuedInput();

// From dwFrom on, mouse-button messages (client and non-client) and key messages addressed to
// hWnd or a window inside it are discarded while they come within the double-click time
// (GetDoubleClickTime) of dwFrom, or of the input discarded last, so that a series of quick clicks
// begun on the window before is discarded whole; but nothing later than twice the double-click
// time after dwFrom is discarded so, however the series goes on. A key that was held down when
// the window came (its auto-repeat and its release) is discarded until it is released, however
// long it is held: it was pressed for the window before. Typing into an edit control passes at
// any time: characters, Space, Backspace, Delete, the arrows, Home, End and Shift, and what an
// input method makes of keys (VK_PROCESSKEY, the Hangul and Hanja keys, which are also the Kana
// and Kanji keys); Enter, Esc, Tab and keys with Alt (mnemonics) stay input that can choose. The
// input method's own messages (WM_IME_*) are no input here and always pass: the keys and
// characters it gives back are judged as they come. Input given earlier than dwFrom and still
// waiting is discarded too. Replaces the rule for any window before; hWnd NULL ends it. The rule
// serves the thread that first asks for it, the program's user-interface thread.
void AfxDiscardEarlyInput(HWND hWnd, DWORD dwFrom = ::GetTickCount());

// The rule of AfxDiscardEarlyInput for one message that the thread takes from its queue: TRUE
// when it is to be discarded. bRemoved: the message leaves the queue, and the rule remembers it.
BOOL AfxIsEarlyInput(const MSG* pMsg, BOOL bRemoved);

// MessageBoxA for a box that comes right after a click or key: the input waiting when it comes
// is discarded (AfxDiscardQueuedInput), and the box takes no early input (AfxDiscardEarlyInput
// from the moment it is activated), so that the second click of a double-click, a second quick
// key or a held key does not close it unseen. The rule for the window before is back once the
// box has closed. Returns MessageBoxA's result.
int AfxMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType);

// The input that began a step: when it came, and the keys that were down already before it.
struct AFX_STEP_INPUT
{
    DWORD dwTime;            // GetMessageTime in the step's handler
    BYTE abDownBefore[256];  // nonzero for a virtual key that was down before the input
};

// Fills *pInput in the handler of a step, before anything in it takes messages from the queue:
// the time of the message the handler runs for, and the keys down in the thread's keyboard state
// then, but for a key whose press is that message (Enter on a focused button), which counts as
// pressed for the step.
void AfxGetStepInput(AFX_STEP_INPUT* pInput);

// Blocks the thread until the double-click time has passed since the input that began the step
// (pInput->dwTime) and since each click or key given meanwhile, but no longer than twice the
// double-click time after it; and then for as long as a key (not a mouse button) pressed since
// that input is still down, however long that is: the program would take the rest of its
// auto-repeat. Down is what the system's state of the key says (GetAsyncKeyState), or its
// auto-repeat still coming. A key that was down before the input (pInput->abDownBefore) holds
// nothing up, unless it is released and pressed again. Discards the input given meanwhile. For
// the moment just before a window that is not this thread's takes the screen (a program started
// for the user), which the early-input rule cannot guard: the rest of a double-click or of a
// held key must not reach it.
void AfxWaitOutQuickInput(const AFX_STEP_INPUT* pInput);
