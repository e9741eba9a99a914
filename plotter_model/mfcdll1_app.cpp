/*
 * Loads the plug-in's resource library when the plug-in starts and frees it at exit, keeping the
 * handle in the single application object theApp. InitInstance derives the library's path from
 * this module's own file name through resource_library_path. get_resource_module hands the handle
 * to the code that builds errors and messages.
 */
#include "plotter_model/mfcdll1_app.h"

#include <new>
#include <optional>
#include <string>

#include "platform/win/libraries.h"
#include "platform/win/message_boxes.h"
#include "plotter_model/resource_library_path.h"
#include "resources/builds/language_build.h"

CMfcdll1App theApp;

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr) {}

CMfcdll1App::~CMfcdll1App() = default;

BOOL CMfcdll1App::InitInstance() {
    WCHAR module_path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(AfxGetInstanceHandle(), module_path, MAX_PATH);
    // Only an out-of-memory failure of the name lookup is rethrown; any other failure leaves the
    // handle null and ends in the not-found box.
    if (length == 0 && GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
        throw std::bad_alloc();
    }
    // A path that was not read whole would name some other library.
    if (length > 0 && length < MAX_PATH) {
        const std::optional<std::u16string> library =
            resource_library_path(std::u16string_view(module_path, length));
        if (library) {
            m_hResourceDll = LoadLibraryW(library->c_str());
        }
    }
    if (m_hResourceDll != nullptr) {
        return TRUE;
    }
    AfxMessageBox(language_build().dll_not_found_text, MB_OK, 0);
    return FALSE;
}

int CMfcdll1App::ExitInstance() {
    // The return value tells whether a library was freed; the handle is nulled so a second call
    // frees nothing.
    if (m_hResourceDll == nullptr) {
        return 0;
    }
    FreeLibrary(m_hResourceDll);
    m_hResourceDll = nullptr;
    return 1;
}

BEGIN_MESSAGE_MAP(CMfcdll1App, CWinApp)
END_MESSAGE_MAP()

HMODULE get_resource_module() {
    return theApp.m_hResourceDll;
}
