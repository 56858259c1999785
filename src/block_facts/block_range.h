// BlockRange: the blocks of one fast scan, in order: from the number where
// its passes begin to the last number examined, blockSize numbers each but
// the last, which ends at the last number.
//
// The pipeline hands it to the source of the facts before the scan, and
// both, and the benchmark, find a block's numbers and a number's block
// through it alone. All in 32 bits: the numbers stay below 2^31.
#pragma once

#include <algorithm>
#include <cstdint>

#include "debug_check.h"

namespace hladiny {

class BlockRange {
public:
    BlockRange() = default;
    BlockRange(std::uint32_t passesBegin, std::uint32_t last, std::uint32_t blockSize)
        : passesBegin_(passesBegin), last_(last), blockSize_(blockSize) {
        HLADINY_ASSERT(passesBegin >= 1 && passesBegin <= last && last < (std::uint32_t{1} << 31));
        HLADINY_ASSERT(blockSize > 0 && blockSize % 64 == 0);
    }

    std::uint32_t passesBegin() const { return passesBegin_; }
    std::uint32_t last() const { return last_; }
    std::uint32_t blockSize() const { return blockSize_; }

    std::uint32_t blocks() const { return blockOf(last_) + 1; }
    std::uint32_t first(std::uint32_t block) const { return passesBegin_ + block * blockSize_; }
    std::uint32_t count(std::uint32_t block) const { return std::min(blockSize_, last_ - first(block) + 1); }
    // The block of a number of the scan.
    std::uint32_t blockOf(std::uint32_t n) const { return (n - passesBegin_) / blockSize_; }

private:
    std::uint32_t passesBegin_ = 1;
    std::uint32_t last_ = 1;
    std::uint32_t blockSize_ = 64;
};

}  // namespace hladiny
