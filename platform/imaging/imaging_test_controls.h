#pragma once

// Controls through which tests reach the imaging failures that a real
// machine gives only rarely, and counts of the objects alive and of the
// pastes. The state is process-wide; tests that change it call reset() when
// done.
namespace Atil::TestControls {

// Lets the next `count` image constructions succeed and makes every one after
// them fail as when memory runs out; a negative count turns this off.
void failImagesAfter(int count) noexcept;
// Asks the function at every image construction, after the count of
// failImagesAfter, whether the image's memory is refused as when memory runs
// out; null stops asking. Lets a test count image memory among the other
// allocations it fails.
void refuseImageMemoryWhen(bool (*refused)() noexcept) noexcept;
// Makes Image::createContext give no context.
void failContexts(bool fail) noexcept;
// Makes every image, existing or new, report itself unusable.
void reportImagesInvalid(bool invalid) noexcept;
// Turns every failure off.
void reset() noexcept;

int liveImages() noexcept;
int liveContexts() noexcept;
int liveRowProviders() noexcept;
// The pastes asked for so far with the flag true, or with it false.
int pastesFlagged(bool flag) noexcept;

} // namespace Atil::TestControls
