// ScreenBits: the pattern, then the other entries' strides.
#include "block_facts/screen_bits.h"

#include "classify/screen_table.h"

namespace hladiny {
namespace {

constexpr std::uint32_t kPatternPeriod = 360360;  // 8 * 9 * 5 * 7 * 11 * 13

// Only such an entry's multiples fall on the same remainders in every period, so one stretch
// serves for any first.
bool dividesPeriod(std::int32_t entry) { return kPatternPeriod % static_cast<std::uint32_t>(entry) == 0; }

}  // namespace

ScreenBits::ScreenBits() : pattern_(kPatternPeriod, false) {
    for (const std::int32_t entry : kScreenValues) {
        const auto stride = static_cast<std::uint32_t>(entry);
        if (dividesPeriod(entry)) {
            pattern_.mark(0, stride, true);
        } else {
            strides_.push_back(stride);
        }
    }
}

void ScreenBits::divisible(std::uint32_t first, std::uint32_t count, std::uint64_t* words) const {
    const std::uint32_t wordCount = (count + 63) / 64;
    // Before the strides, which only add bits to the words set here.
    pattern_.copy(first % kPatternPeriod, words, wordCount);
    for (const std::uint32_t stride : strides_) {
        const std::uint32_t rest = first % stride;
        // The offset of the first multiple: for first 1000 and stride 272, rest is 184 and j
        // starts at 88, at 1088.
        for (std::uint32_t j = rest == 0 ? 0 : stride - rest; j < count; j += stride) {
            words[j / 64] |= std::uint64_t{1} << (j % 64);
        }
    }
    // Skipped for a full last word, where the mask would be 0 and clear it.
    if (count % 64 != 0) words[wordCount - 1] &= (std::uint64_t{1} << (count % 64)) - 1;
}

}  // namespace hladiny
