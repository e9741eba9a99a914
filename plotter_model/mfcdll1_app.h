#pragma once

// The plug-in's application object. When the plug-in is loaded it loads the
// plug-in's resource library, which lies next to it, and keeps its handle
// for every part of the plug-in that needs a text by id; it frees it again
// when the plug-in is unloaded.
#include "platform/mfc/cwinapp.h"
#include "platform/windows_types.h"

class CMfcdll1App : public CWinApp {
  public:
    CMfcdll1App();
    ~CMfcdll1App() override;

    // TRUE when the resource library was loaded; otherwise the build's
    // "DLL not found" box and FALSE, which refuses the load of the plug-in.
    // Throws std::bad_alloc, without the box, when memory runs out before
    // the library is looked for.
    BOOL InitInstance() override;
    // Frees the resource library: 1, or 0 when none was loaded.
    int ExitInstance() override;

    HMODULE m_hResourceDll = nullptr;

    DECLARE_MESSAGE_MAP()
};

extern CMfcdll1App theApp;

// The resource library of the plug-in: the source of its message texts.
HMODULE get_resource_module();
