#pragma once
// The writer produces Jet 4 files: the layout it follows is jet/Format.h with
// the Jet 4 table.  The structures themselves are described next to the code
// that builds each one.

#include <cstdint>

#include "jet/Format.h"

namespace jet::write {

// The writer's columns are typed by the format's own type codes.
using jet::JetType;

inline constexpr const Format& kFormat = kJet4;
constexpr std::uint32_t kPageSize = kJet4.pageSize;
// Pages 0 .. kMaxPages-1.
constexpr std::uint32_t kMaxPages = kMaxPagesJet4;

}  // namespace jet::write
