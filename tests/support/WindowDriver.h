// Finding, reading and driving the windows of another process of the sandbox.
//
//   HWND hPage = harness::WaitForVisibleWindow(pid, "KAVRINTO Setup - Welcome!!");
//   std::string folder = harness::ControlText(hPage, 1013);
//   harness::ReplaceText(harness::Control(hPage, 1013), "D:\\Tools");
//   harness::ClickButton(hPage, 1002);
//
// Captions are compared as exact bytes in the ANSI code page (949 in the sandbox). Top-level
// captions are read without sending a message, so a busy installer cannot block the test;
// control texts are read with WM_GETTEXT (GetWindowTextA cannot read another process's edit
// control) under a timeout, and come back empty when the control's thread is busy.
// Input is posted, never sent, so that a handler that blocks does not block the test; real
// mouse and keyboard input (RealClicks, RealKeys) goes through the system's input queue.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Wait.h"

namespace harness {

// Bound for one message sent to another process's window (WM_GETTEXT, WM_NULL, ...).
const DWORD kSendTimeoutMs = 5000;

// --- Windows of the test's own

// A plain top-level window or child of the test process, with no behaviour of its own
// (DefWindowProcA, the arrow pointer, the dialog face): place is its rectangle, in the parent's
// client area for a child. NULL when it could not be made.
HWND MakePlainWindow(const char* pszTitle, DWORD dwStyle, const RECT& place, HWND hParent = NULL);

// --- Finding windows

// The top-level windows of process dwProcessId, visible or not, in z-order.
std::vector<HWND> TopWindows(DWORD dwProcessId);
// The visible ones among them.
std::vector<HWND> VisibleTopWindows(DWORD dwProcessId);
// A top-level window of the process whose caption is exactly caption, visible or not; NULL if none.
HWND FindTopWindow(DWORD dwProcessId, const std::string& caption);
// Waits until such a window exists and is visible; NULL on timeout.
HWND WaitForVisibleWindow(DWORD dwProcessId, const std::string& caption, DWORD timeoutMs = kWaitMs);
// Waits until the process shows a visible top-level window other than hExcept, and gives the
// first such window; NULL on timeout. It is found without its caption, so that a test can check
// the caption.
HWND WaitForOtherVisibleWindow(DWORD dwProcessId, HWND hExcept, DWORD timeoutMs = kWaitMs);
// Waits until no visible top-level window of the process has that caption.
bool WaitForWindowGone(DWORD dwProcessId, const std::string& caption, DWORD timeoutMs = kWaitMs);

// --- Reading windows

HWND Control(HWND hDialog, int nId);
// The caption of a window as the system keeps it (no message sent).
std::string Caption(HWND hWnd);
// A window's text by WM_GETTEXT; empty when it has none or does not answer in time.
std::string WindowText(HWND hWnd);
std::string ControlText(HWND hDialog, int nId);
std::string ClassName(HWND hWnd);
DWORD Style(HWND hWnd);
DWORD ExStyle(HWND hWnd);
bool IsControlEnabled(HWND hDialog, int nId);
bool IsControlVisible(HWND hDialog, int nId);
RECT WindowRect(HWND hWnd);
// Points of a window's frame on the screen, for input given there: the middle of its title bar
// (halfway between the window's top and its client area's top), and a point of its left frame
// (between its edge and its client area, halfway down).
POINT TitleBarPoint(HWND hWnd);
POINT FramePoint(HWND hWnd);
// The first child (at any depth) of the given window class, compared case-insensitively.
HWND FindChildOfClass(HWND hParent, const char* pszClass);
// The children (at any depth) of a window.
std::vector<HWND> ChildWindows(HWND hParent);
// The window that has the keyboard focus in the thread of hAnyWindow; NULL if none.
HWND FocusedWindow(HWND hAnyWindow);
// The selection of an edit control (EM_GETSEL): its start and end, equal for a bare caret.
// False when the control does not answer in time.
bool EditSelection(HWND hEdit, DWORD* pdwStart, DWORD* pdwEnd);

// --- Input (all posted)

// Moves the keyboard focus to a control of a dialog as Tab would (WM_NEXTDLGCTL) and waits until
// it has it.
bool FocusControl(HWND hDialog, int nId, DWORD timeoutMs = kWaitMs);

// Clicks a push button of a dialog (BM_CLICK).
bool ClickButton(HWND hDialog, int nId);
bool ClickWindow(HWND hButton);
// Types text into a control, one WM_CHAR per byte, as the keyboard would; a text limit holds.
// Single-byte characters only: Wine's ANSI edit controls turn each byte of a Korean
// (double-byte) character typed this way into '?'. Use SetControlText for such text.
bool TypeText(HWND hEdit, const std::string& text);
// Selects all of an edit control's text and types text over it (an empty text deletes it).
bool ReplaceText(HWND hEdit, const std::string& text);
// Replaces a control's text at once (WM_SETTEXT, sent): no typing and no text limit, but any
// text of the ANSI code page, Korean included.
bool SetControlText(HWND hControl, const std::string& text);
// A key press (WM_KEYDOWN, WM_KEYUP) posted to hTarget, or to the focused window of hTarget's
// thread when hTarget is a dialog with a focused control.
bool PostKey(HWND hTarget, UINT vk);
// WM_COMMAND with the given identifier, as a button or the dialog manager sends it.
bool PostCommand(HWND hDialog, int nId);
// The close request of the window menu and Alt+F4 (WM_SYSCOMMAND SC_CLOSE).
bool RequestClose(HWND hWnd);
bool PostCloseMessage(HWND hWnd);
// Alt+F4 as the keyboard gives it (WM_SYSKEYDOWN VK_F4 with Alt held).
bool PostAltF4(HWND hWnd);

// --- Real input (SendInput), as the mouse and keyboard give it

// Moves the mouse pointer to the middle of hWnd, waits until hWnd is the window there, and gives
// nClicks left clicks in one go there, as a user's quick clicks: the system routes them to
// whatever window stands at that place when they are taken from the queue. True when every
// event was accepted.
bool RealClicks(HWND hWnd, int nClicks);
// The same with each click (press and release) intervalMs after the one before, by the clock;
// 0 gives them in one go, as RealClicks.
bool RealClickSeries(HWND hWnd, int nClicks, DWORD intervalMs);
// A left click at a point of the screen, and a left-button drag from one point to another
// (pressed at from, moved there in ten steps, released at to), as the mouse gives them: the
// pointer is put at the first point before anything is pressed. Where they land is up to the
// system, as for RealClicks. True when every event was accepted.
bool RealClickAt(POINT point);
bool RealDrag(POINT from, POINT to);
// Key presses for text (letters and digits) as the keyboard gives them, to the window that has
// the keyboard focus when they are taken from the queue. True when every event was accepted.
bool RealKeys(const std::string& text);
// One press of the key vk, with the key modifier (VK_SHIFT, VK_MENU for Alt, ...) held down
// around it unless it is 0, as the keyboard gives it: press, press, release, release. Arrow,
// Home, End and the other keys of the extended set carry their extended-key flag.
bool RealKey(WORD vk, WORD modifier = 0);
// One key event of vk as the keyboard gives it, pressed (bUp false) or released; a press while it
// is down already is its auto-repeat. True when the event was accepted.
bool RealKeyEvent(WORD vk, bool bUp);
// A key held down for heldMs: pressed, pressed again every repeatMs while it stays down (the
// auto-repeat of a held key, each marked as a repeat by the system) and released. afterPress,
// when given, runs once right after the first press (to see what that press brought up); the
// auto-repeat goes on by the clock from that press.
bool RealKeyHeld(WORD vk, DWORD heldMs, DWORD repeatMs,
                 const std::function<void()>& afterPress = std::function<void()>());
// A user's quick keys: nPresses presses of vk (each a press and a release), or the keys of text
// (letters and digits), each intervalMs after the one before by the clock.
bool RealKeyPresses(WORD vk, int nPresses, DWORD intervalMs);
bool RealKeysPaced(const std::string& text, DWORD intervalMs);
// Waits until hWnd is the foreground window, the one that real keys reach.
bool WaitUntilForeground(HWND hWnd, DWORD timeoutMs = kWaitMs);

// --- Tree views (sent, not posted: the tree answers at once)

// Item handles of another process's tree view, opaque here. NULL when there is none.
HTREEITEM TreeRoot(HWND hTree);
HTREEITEM TreeFirstChild(HWND hTree, HTREEITEM hItem);
HTREEITEM TreeNextSibling(HWND hTree, HTREEITEM hItem);
HTREEITEM TreeSelection(HWND hTree);
// Expands an item (its children are filled in) and selects an item, as the user would.
bool ExpandTreeItem(HWND hTree, HTREEITEM hItem);
bool SelectTreeItem(HWND hTree, HTREEITEM hItem);

// --- Synchronising with the other process

// True when hWnd's thread answers WM_NULL within timeoutMs (it is not busy in a handler).
bool IsResponsive(HWND hWnd, DWORD timeoutMs = 500);
// Waits until hWnd's thread handles messages again, as after an installation step.
bool WaitUntilResponsive(HWND hWnd, DWORD timeoutMs = kInstallWaitMs);
// Returns true once every message posted to hWnd's thread before this call has been handled.
// It posts a change of an edit control's text limit (the first edit control of hWnd, or hWnd
// itself), waits until it shows, and puts the limit back; nothing else changes.
bool FlushPostedMessages(HWND hWnd, DWORD timeoutMs = kWaitMs);
// Returns true once hWnd's thread has taken every message waiting for it at this call, mouse and
// keyboard input included, which comes only after every posted message. It invalidates the
// visible window hWnd and waits until it has been painted: a thread is asked to paint only when
// neither a posted message nor input is waiting.
bool FlushQueuedInput(HWND hWnd, DWORD timeoutMs = kWaitMs);
// Waits until the visible page hWnd is back in its message loop after a long step: it answers
// again and has painted. Answering alone is not enough: a handler that looks into its queue at
// the end of the step (the driver page discards the input given while it waited) answers sent
// messages from there, and would also take what a test posts at that moment.
bool WaitUntilReady(HWND hWnd, DWORD timeoutMs = kInstallWaitMs);
// Waits until a page that came on screen through a hand-off takes mouse and keyboard input. Such
// a page discards clicks and keys for the system's double-click time after it came, or after it
// became usable at the end of a long step, and for as long again after each input it discarded
// (never later than twice the double-click time; typing into a field is never discarded):
// this waits until the page is ready (WaitUntilReady, which comes after both) and then for that
// time from then, or from the harness's last real input when that came later. Nothing is sent
// to the page beyond WaitUntilReady's probe. A page once seen ready costs only the clock after.
bool WaitUntilTakesInput(HWND hPage, DWORD timeoutMs = kInstallWaitMs);

}  // namespace harness
