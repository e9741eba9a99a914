/*
 * Holds process-wide test state of two kinds. Failure switches are set through TestControls and
 * read by the imaging classes through Instrumentation. Counters are changed by the imaging classes
 * through Instrumentation and read back by tests. reset clears only the failure switches; the live
 * counts and paste counts carry on from one test to the next.
 */
#include "platform/imaging/imaging_test_controls.h"

#include "platform/imaging/imaging_instrumentation.h"

namespace {

// The host draws on one thread, and so does everything that uses the
// stand-in.
int g_imagesBeforeFailure = -1;
// Null means no function is asked at image construction.
bool (*g_imageMemoryRefused)() noexcept = nullptr;
bool g_contextsFail = false;
bool g_imagesInvalid = false;
int g_liveImages = 0;
int g_liveContexts = 0;
int g_liveRowProviders = 0;
// Index 1 counts pastes asked for with the flag true, and index 0 those with it false.
int g_pastesFlagged[2] = {};

} // namespace

namespace Atil::TestControls {

void failImagesAfter(int count) noexcept {
    g_imagesBeforeFailure = count;
}

void refuseImageMemoryWhen(bool (*refused)() noexcept) noexcept {
    g_imageMemoryRefused = refused;
}

void failContexts(bool fail) noexcept {
    g_contextsFail = fail;
}

void reportImagesInvalid(bool invalid) noexcept {
    g_imagesInvalid = invalid;
}

void reset() noexcept {
    g_imagesBeforeFailure = -1;
    g_imageMemoryRefused = nullptr;
    g_contextsFail = false;
    g_imagesInvalid = false;
}

int liveImages() noexcept {
    return g_liveImages;
}

int liveContexts() noexcept {
    return g_liveContexts;
}

int liveRowProviders() noexcept {
    return g_liveRowProviders;
}

int pastesFlagged(bool flag) noexcept {
    return g_pastesFlagged[flag ? 1 : 0];
}

} // namespace Atil::TestControls

namespace Atil::Instrumentation {

bool imageAllocationRefused() noexcept {
    // A count of 0 refuses this and every later construction without asking the function. A
    // positive count lets this one through and spends one; for example, failImagesAfter(2) lets
    // two constructions pass and refuses the third. A negative count is left as it is.
    if (g_imagesBeforeFailure == 0) {
        return true;
    }
    if (g_imagesBeforeFailure > 0) {
        --g_imagesBeforeFailure;
    }
    // The function is asked only for constructions that the count let through.
    return g_imageMemoryRefused != nullptr && g_imageMemoryRefused();
}

bool contextCreationRefused() noexcept {
    return g_contextsFail;
}

bool imagesReportInvalid() noexcept {
    return g_imagesInvalid;
}

void countImage(int change) noexcept {
    g_liveImages += change;
}

void countContext(int change) noexcept {
    g_liveContexts += change;
}

void countRowProvider(int change) noexcept {
    g_liveRowProviders += change;
}

void countPaste(bool flag) noexcept {
    ++g_pastesFlagged[flag ? 1 : 0];
}

} // namespace Atil::Instrumentation
