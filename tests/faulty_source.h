// A source of the program's facts that throws at a chosen block, as a lane
// whose facts cannot be had, or lies about one (the kind of its first
// abundant number), as a wrong method would; and where a block's first line begins in a
// scan's output, to check that nothing of the failed block was written.
// Used by the schedules' simulation (lane_simulation.h) and by
// fast_scan_test.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "block_facts/generated_facts.h"

namespace hladiny::testing {

struct LaneFault {
    std::int64_t block;
};

// The program's facts, with a throw at a chosen block.
class FaultySource final : public BlockFactsSource {
public:
    bool prepare(const BlockRange& blocks) override { return facts_.prepare(blocks); }
    const BlockFacts& workOut(BlockFacts& scratch, std::uint32_t block) override {
        if (block == throwAt) throw LaneFault{throwAt};
        const BlockFacts& facts = facts_.workOut(scratch, block);
        if (block != lieAt) return facts;
        // The block's first abundant number a level where it is none, or
        // none where it is: facts that hold together, and are wrong.
        if (&facts != &scratch) throw std::logic_error("the facts are not worked out in the lane's own");
        for (std::uint32_t word = 0; word < scratch.words(); ++word) {
            if (scratch.abundant[word] == 0) continue;
            const std::uint64_t first = scratch.abundant[word] & (~scratch.abundant[word] + 1);
            scratch.levels[word] ^= first;
            scratch.levelsInBlock += (scratch.levels[word] & first) != 0 ? 1 : -1;
            break;
        }
        return scratch;
    }
    std::int64_t throwAt = -1;
    std::int64_t lieAt = -1;

private:
    GeneratedFacts facts_;
};

// Where the first line of the number `firstNumber` begins in `output`.
inline std::size_t lineOf(const std::string& output, std::uint32_t firstNumber) {
    const std::string number = "\n " + std::to_string(firstNumber);
    for (std::size_t at = output.find(number); at != std::string::npos; at = output.find(number, at + 1)) {
        const char after = at + number.size() < output.size() ? output[at + number.size()] : '\r';
        if (after == '\r' || after == ' ') return at + 1;
    }
    return output.size();
}

}  // namespace hladiny::testing
