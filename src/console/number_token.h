// Conversion of one input token to a signed 32-bit whole number.
//
// A token is what readInteger collects: 1 to 32 bytes, none of them 0 to 32.
// Accepted forms, over the whole token:
//   [sign] digits                 decimal, within the signed 32-bit range
//   [sign] ($|x|X|0x|0X) hexdigits  at most 8 significant hexadecimal digits,
//                                 read as a 32-bit two's-complement pattern
// where sign is one "-" or "+". A "-" negates in 32-bit two's-complement
// arithmetic, so "-$80000000" gives the lowest value. Anything else is
// malformed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hladiny {

inline constexpr std::size_t kMaxTokenLength = 32;

// The value of the token, or nothing when the token is malformed.
std::optional<std::int32_t> convertToken(std::string_view token);

}  // namespace hladiny
