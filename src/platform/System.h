#pragma once
// Which kind of system the program was built for, for the few places whose
// behaviour differs by design (and for the tests that check it).

namespace platform {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

}  // namespace platform
