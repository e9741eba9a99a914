#pragma once

// The class library's message maps: each class that handles window messages
// lists its handlers between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a
// message that no entry of a class takes goes to its base class's map. An
// empty map handles nothing.
#include "platform/win/window_messages.h"
#include "platform/windows_types.h"

class CCmdTarget;

// Calls the handler of the entry on the object whose map lists it.
using AFX_PMSG = LRESULT (*)(CCmdTarget& target, WPARAM wparam, LPARAM lparam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // 0 ends the map
    UINT nCode;    // WM_COMMAND: the notification code
    UINT nID;      // WM_COMMAND: the first and last control id
    UINT nLastID;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
  public:                                                                                          \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY message_entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP message_map = {&TheBaseClass::GetThisMessageMap, &message_entries[0]}; \
    return &message_map;                                                                           \
    }

// The root of every message map chain.
struct AFX_NO_BASE_MAP {
    static const AFX_MSGMAP* GetThisMessageMap() { return nullptr; }
};

// Entries. Each names a member of the class whose map it is in.
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),            \
     [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {                                           \
         static_cast<ThisClass&>(target).memberFxn();                                              \
         return 0;                                                                                 \
     }},
// LRESULT memberFxn(WPARAM wparam, LPARAM lparam)
#define ON_MESSAGE(message, memberFxn)                                                             \
    {message, 0, 0, 0, [](CCmdTarget& target, WPARAM wparam, LPARAM lparam) -> LRESULT {           \
         return static_cast<ThisClass&>(target).memberFxn(wparam, lparam);                         \
     }},
// A command: a menu item, or a button's click.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
// void OnHScroll(UINT code, UINT position, CWnd* source)
#define ON_WM_HSCROLL()                                                                            \
    {WM_HSCROLL, 0, 0, 0, [](CCmdTarget& target, WPARAM wparam, LPARAM lparam) -> LRESULT {        \
         static_cast<ThisClass&>(target).OnHScroll(                                                \
             LOWORD(wparam), HIWORD(wparam), CWnd::FromHandle(reinterpret_cast<HWND>(lparam)));    \
         return 0;                                                                                 \
     }},
// BOOL OnHelpInfo(HELPINFO* help), for the help request of F1.
#define ON_WM_HELPINFO()                                                                           \
    {WM_HELP, 0, 0, 0, [](CCmdTarget& target, WPARAM, LPARAM lparam) -> LRESULT {                  \
         return static_cast<ThisClass&>(target).OnHelpInfo(reinterpret_cast<HELPINFO*>(lparam));   \
     }},
