/*
 * One process-wide hook, null at first, that before_use calls when set; call_before_use replaces
 * it.
 */
#include "tools/output_files/before_use.h"

namespace output_files {

namespace {

UseHook g_hook = nullptr;

} // namespace

void call_before_use(UseHook hook) noexcept {
    g_hook = hook;
}

void before_use(int folder, const char* name) noexcept {
    if (g_hook != nullptr) {
        g_hook(folder, name);
    }
}

} // namespace output_files
