#pragma once

// What the imaging classes report to, and ask of, the test controls
// (imaging_test_controls.h).
namespace Atil::Instrumentation {

// True when the test controls make this image construction fail.
bool imageAllocationRefused() noexcept;
bool contextCreationRefused() noexcept;
bool imagesReportInvalid() noexcept;

void countImage(int change) noexcept;
void countContext(int change) noexcept;
void countRowProvider(int change) noexcept;
void countPaste(bool flag) noexcept;

} // namespace Atil::Instrumentation
