#pragma once
// The program's version, shown by the window and by quenmark-convert.

namespace qm {
inline constexpr const char* kVersion = QM_VERSION_TEXT;  // "1.3.0.0"
}
