// ScreenBits: which numbers of a block a screening table entry divides, as
// 64-bit words, bit j of word w for the number first + 64 w + j.
//
// The 12 entries that divide 360360 (6, 20, 28, 88, 104, 572, 770, 910,
// 1430, 2002, 3465, 4095) mark a pattern that repeats every 360360 numbers,
// copied a word at a time; each of the other 66 marks its multiples stepping
// through the block: 5856 marks in a block of 131072 numbers on average
// (131072 / e summed over those 66 entries e).
#pragma once

#include <cstdint>
#include <vector>

#include "candidates/bit_pattern.h"

namespace hladiny {

class ScreenBits {
public:
    ScreenBits();

    // The words of the `count` numbers from `first` (first >= 1) into
    // `words`; bits past the last number are 0.
    void divisible(std::uint32_t first, std::uint32_t count, std::uint64_t* words) const;

private:
    BitPattern pattern_;               // n mod 360360 divisible by an entry that divides 360360
    std::vector<std::uint32_t> strides_;  // the other entries
};

}  // namespace hladiny
