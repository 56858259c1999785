// A source of the program's facts that throws at a chosen block, as a lane
// whose facts cannot be had; and where a block's first line begins in a
// scan's output, to check that nothing of the failed block was written.
// Used by the schedules' simulation (lane_simulation.h) and by
// fast_scan_test.
#pragma once

#include <cstdint>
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
        return facts_.workOut(scratch, block);
    }
    std::int64_t throwAt = -1;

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
