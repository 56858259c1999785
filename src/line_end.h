// The line end of every output line: CR LF, on every system.
#pragma once

#include <string_view>

namespace hladiny {

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace hladiny
