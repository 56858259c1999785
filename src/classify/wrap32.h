// The program's 32-bit signed arithmetic, with every wrap made explicit.
//
// Sums of divisors are added as signed 32-bit values. Where such a sum can
// pass 2^31 - 1 (6669962 numbers up to the upper bound have a divisor sum
// that large), the wrap is done in unsigned arithmetic, which is defined
// modulo 2^32, and the result is read back as a signed value.
#pragma once

#include <cstdint>

namespace hladiny {

inline std::int32_t wrapToInt32(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

inline std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return wrapToInt32(std::uint64_t{static_cast<std::uint32_t>(a)} + static_cast<std::uint32_t>(b));
}

}  // namespace hladiny
