// The fixed working storage of the classification: the divisor pairs, the
// ascending divisor list and the subset search's index stack.
//
// All arrays are 1-based (index 0 is unused) and sized once. No number up to
// 1222000001 has more than 1440 divisors, so count never exceeds 1439 and the
// pair count never exceeds 720: the rooms below are never reached. Even the
// largest signed 32-bit numbers have at most 1600 divisors.
#pragma once

#include <array>
#include <cstdint>

namespace hladiny {

inline constexpr int kPairRoom = 50000;
inline constexpr int kDivisorListRoom = 100000;
inline constexpr int kIndexStackRoom = 10000;

struct SmallDivisors {
    std::array<std::int32_t, kPairRoom + 1> entry{};
};

struct CoDivisors {
    std::array<std::int32_t, kPairRoom + 1> entry{};
};

// The proper divisors of one number, strictly ascending, entry 1 equal to 1;
// every entry above count is 0.
//
// Each list here also keeps a high-water mark: no entry above it is nonzero.
// Every writer raises it to the highest entry it writes, and whoever clears
// the list clears up to it, so a list can be cleared in part without
// trusting who wrote it last.
struct DivisorList {
    std::array<std::int32_t, kDivisorListRoom + 1> entry{};
    std::int32_t count = 0;
    std::int32_t highWater = 0;
};

// Indexes into DivisorList; the stack ends at its first zero entry. One spare
// entry above the room keeps that end mark in place even for a full stack.
struct IndexStack {
    std::array<std::int32_t, kIndexStackRoom + 2> entry{};
    std::int32_t highWater = 0;
};

struct WorkLists {
    SmallDivisors small;
    CoDivisors co;
    DivisorList list;
    IndexStack stack;
};

}  // namespace hladiny
