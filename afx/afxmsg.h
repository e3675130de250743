// afxmsg.h - message maps: a static table per class that binds messages to member handlers.
//
//   class CMyPage : public CDialog { ... afx_msg void OnNext(); DECLARE_MESSAGE_MAP() };
//
//   BEGIN_MESSAGE_MAP(CMyPage, CDialog)
//       ON_WM_PAINT()                         // void OnPaint()
//       ON_WM_QUERYDRAGICON()                 // HCURSOR OnQueryDragIcon()
//       ON_BN_CLICKED(1002, &CMyPage::OnNext) // void OnNext()
//       ON_COMMAND(ID_HELP, &CWinApp::OnHelp) // void OnHelp()
//   END_MESSAGE_MAP()
//
// A class's table is searched first, then its base class's; CCmdTarget::OnWndMsg does the search
// and calls the handler. Handlers are plain member functions; nothing throws.
#pragma once

#include <windows.h>

#define afx_msg

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)();

// How a handler is called: its signature.
enum AfxSig
{
    AfxSig_end = 0,
    AfxSig_vv,   // void (void)
    AfxSig_hcv,  // HCURSOR (void), its result is the message's result
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;  // WM_...
    UINT nCode;     // notification code, for WM_COMMAND
    UINT nID;       // control or command id, for WM_COMMAND
    AfxSig nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The table that BEGIN_MESSAGE_MAP opens and END_MESSAGE_MAP closes, laid out by hand.
// clang-format off
#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const           \
    {                                                           \
        return GetThisMessageMap();                             \
    }                                                           \
    const AFX_MSGMAP* theClass::GetThisMessageMap()             \
    {                                                           \
        typedef theClass ThisClass;                             \
        typedef baseClass TheBaseClass;                         \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

#define END_MESSAGE_MAP()                                       \
            { 0, 0, 0, AfxSig_end, 0 }                          \
        };                                                      \
        (void)sizeof(ThisClass*);                               \
        static const AFX_MSGMAP s_map = { &TheBaseClass::GetThisMessageMap, s_entries }; \
        return &s_map;                                          \
    }

// void memberFxn()
#define ON_COMMAND(id, memberFxn)                               \
    { WM_COMMAND, 0, (UINT)(id), AfxSig_vv,                     \
      static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(memberFxn)) },

// void memberFxn(); BN_CLICKED is notification code 0, like a menu command.
#define ON_BN_CLICKED(id, memberFxn)                            \
    { WM_COMMAND, BN_CLICKED, (UINT)(id), AfxSig_vv,            \
      static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(memberFxn)) },

// void OnPaint()
#define ON_WM_PAINT()                                           \
    { WM_PAINT, 0, 0, AfxSig_vv,                                \
      static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::OnPaint)) },

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                   \
    { WM_QUERYDRAGICON, 0, 0, AfxSig_hcv,                       \
      reinterpret_cast<AFX_PMSG>(static_cast<HCURSOR (CCmdTarget::*)()>( \
          static_cast<HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon))) },
// clang-format on

// The root of every message map chain.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() {}

    // Looks the message up in this object's map chain; when a handler is found, calls it,
    // stores its result in *pResult and returns TRUE.
    BOOL OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};
