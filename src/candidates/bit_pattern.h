// BitPattern: bits that repeat with a fixed period, read 64 at a time from
// any position.
//
// A sieve over a long range starts each piece as a copy of the marks of its
// smallest strides, which repeat with the product of those strides: the
// multiples of the screening table entries that divide 360360, or the odd
// multiples of 3 to 13. Kept with its first 64 bits once more after the
// period, the pattern gives any 64 consecutive bits from two loaded words,
// so a copy costs a shift a word and no stride strikes those marks again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "debug_check.h"

namespace hladiny {

class BitPattern {
public:
    // Every bit `initial`. The period is at least 64, so that a copy goes on
    // past a wrap from within the period's first word.
    BitPattern(std::uint32_t period, bool initial)
        : period_(period), words_((period + 64) / 64 + 1, initial ? ~std::uint64_t{0} : 0) {
        HLADINY_ASSERT(period >= 64);
    }

    // Sets bits start, start + stride, ... of the period to `value`.
    void mark(std::uint32_t start, std::uint32_t stride, bool value) {
        for (std::uint32_t i = start; i < period_; i += stride) {
            put(i, value);
            if (i < 64) put(period_ + i, value);  // the copy after the period
        }
    }

    // `count` words of the repeated pattern from `position` (below the
    // period). Between the wraps at the period's end the shift stays the
    // same, so each run is a plain loop that the compiler vectorizes.
    void copy(std::uint32_t position, std::uint64_t* out, std::uint32_t count) const {
        HLADINY_ASSERT(position < period_);
        while (count > 0) {
            // Words that start before the period's end, each read whole
            // from the copy kept after it.
            const std::uint32_t run = std::min(count, (period_ - position + 63) / 64);
            const std::uint32_t at = position / 64;
            const std::uint32_t shift = position % 64;
            const std::uint64_t* in = words_.data() + at;
            if (shift == 0) {
                for (std::uint32_t w = 0; w < run; ++w) out[w] = in[w];
            } else {
                for (std::uint32_t w = 0; w < run; ++w) out[w] = (in[w] >> shift) | (in[w + 1] << (64 - shift));
            }
            out += run;
            count -= run;
            if (count > 0) position = position + run * 64 - period_;  // past the wrap
        }
    }

private:
    void put(std::uint32_t i, bool value) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        words_[i / 64] = value ? words_[i / 64] | bit : words_[i / 64] & ~bit;
    }

    std::uint32_t period_;
    std::vector<std::uint64_t> words_;
};

}  // namespace hladiny
