#pragma once

// The step between the judgement of a folder and the use of a name in it
// (a folder made, a scratch folder made, a stream opened), where another
// user could put something at the name. What is used there is judged again
// as found once it is made or opened; tests reach the step through the
// control below, without depending on timing.
namespace output_files {

using UseHook = void (*)(int folder, const char* name) noexcept;

// Test control: the function called at each such step with the folder held
// open and the name about to be made or opened in it; null calls none.
void call_before_use(UseHook hook) noexcept;

// Calls the function set, if any.
void before_use(int folder, const char* name) noexcept;

} // namespace output_files
