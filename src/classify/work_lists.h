// The fixed working storage of the classification: the divisor pairs, the
// ascending divisor list and the subset search's index stack.
//
// All arrays are 1-based (index 0 is unused) and sized once. No number up to
// 1222000001 has more than 1440 divisors, so count never exceeds 1439 and the
// pair count never exceeds 720: the capacities below are never reached. Even the
// largest signed 32-bit numbers have at most 1600 divisors.
#pragma once

#include <array>
#include <cstdint>

namespace hladiny {

inline constexpr int kPairCapacity = 50000;
inline constexpr int kDivisorListCapacity = 100000;
inline constexpr int kIndexStackCapacity = 10000;

struct SmallDivisors {
    std::array<std::int32_t, kPairCapacity + 1> entry{};
};

struct CoDivisors {
    std::array<std::int32_t, kPairCapacity + 1> entry{};
};

// The proper divisors of one number, strictly ascending, entry 1 equal to 1;
// every entry above count is 0.
struct DivisorList {
    std::array<std::int32_t, kDivisorListCapacity + 1> entry{};
    std::int32_t count = 0;
};

// Indexes into DivisorList; the stack ends at its first zero entry. One spare
// entry above the capacity keeps that end mark in place even for a full stack.
// A search over a list writes no entry above the list's count.
struct IndexStack {
    std::array<std::int32_t, kIndexStackCapacity + 2> entry{};
};

struct WorkLists {
    SmallDivisors small;
    CoDivisors co;
    DivisorList list;
    IndexStack stack;
};

}  // namespace hladiny
