#pragma once

// Whether the code is built with a sanitizer's runtime: AddressSanitizer,
// which the project's sanitizer build takes together with
// UndefinedBehaviorSanitizer. Its leak check runs when a process ends, so a
// child that ends without running anything at exit makes the check itself;
// tests tell the runtime's own needs and reports apart from what the code
// does.
#if defined(__SANITIZE_ADDRESS__)
#define RSTDV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RSTDV_ADDRESS_SANITIZER 1
#endif
#endif

namespace child_run {

#ifdef RSTDV_ADDRESS_SANITIZER
inline constexpr bool sanitizer_build = true;
#else
inline constexpr bool sanitizer_build = false;
#endif

} // namespace child_run
