#pragma once

// The class library's message maps: each class that handles window messages
// lists its handlers between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; an
// empty map handles nothing and defers to its base class.
#include "platform/windows_types.h"

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // 0 ends the map
    UINT nCode;
    UINT nID;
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
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY message_entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0 }                                                                                    \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP message_map = {&TheBaseClass::GetThisMessageMap, &message_entries[0]}; \
    return &message_map;                                                                           \
    }

// The root of every message map chain.
struct AFX_NO_BASE_MAP {
    static const AFX_MSGMAP* GetThisMessageMap() { return nullptr; }
};
