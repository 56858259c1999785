// libFuzzer target: the input is a schedule of the lanes' engine.
//
// Its first bytes choose the configuration (lanes, chunks, window, run
// mode, a fault and where it strikes), the rest which actor moves next, one
// byte a move (the lowest thread that can move once the bytes run out), a
// byte with its high bit set where a read of the count is overtaken. The
// simulated run (tests/lane_simulation.h) must give the straightforward
// scan's output, report, status and pauses; a deadlock, a chunk lost or any
// difference is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <memory>
#include <utility>

#include "lane_simulation.h"

namespace {

using namespace hladiny::testing;

class BytesSchedule final : public Schedule {
public:
    BytesSchedule(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t pick(const std::vector<std::uint32_t>& options) override {
        if (at_ == size_) return 0;
        return data_[at_++] % options.size();
    }
    // A byte's high bit overtakes the read of the count with the move of
    // the thread its low bits pick.
    std::optional<std::size_t> overtake(const std::vector<std::uint32_t>& options) override {
        if (at_ == size_ || (data_[at_] & 0x80) == 0) return std::nullopt;
        return (data_[at_++] & 0x7f) % options.size();
    }
    std::string text() const override { return "bytes"; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Blocks of 64 from levels and around them (836, 4030, 5830 are levels);
// the facts are generated for blocks that end at 73^2 = 5329 or later.
SimulationSetup windowOf(std::uint8_t choice) {
    switch (choice % 4) {
        case 0: return window(5830, 4 * 64, 64);        // a level begins the blocks
        case 1: return window(5830 - 127, 4 * 64, 64);  // a level ends the second block
        case 2: return window(4030, 5830 - 4030 + 1, 64);  // levels begin and end the blocks
        default: return window(5400, 6 * 64, 64);
    }
}

// The facts' tables are made for a scan's last number: one world for each
// window and count of lanes, kept from input to input.
SimulationWorld& worldFor(std::uint32_t lanesOfFacts, std::uint8_t window) {
    static std::map<std::pair<std::uint32_t, int>, std::unique_ptr<SimulationWorld>> worlds;
    auto& world = worlds[{lanesOfFacts, window % 4}];
    if (!world) world = std::make_unique<SimulationWorld>(lanesOfFacts, 64);
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    SimulationSetup setup = windowOf(data[1] >> 2);
    setup.lanes = data[0] % 4 + 1;
    setup.lanesOfFacts = setup.lanes + (data[0] >> 2) % 2;  // fewer lanes than asked, or as many
    setup.chunksPerLane = 2 + data[1] % 2;
    setup.chunkBytes = hladiny::kLeastChunkBytes * (1 + (data[1] >> 1) % 2);
    setup.runMode = data[2] % 3;
    setup.wantedLevel = (data[2] >> 2) % 4;
    setup.enters = 6;
    const unsigned where = data[3] | unsigned{data[4]} << 8;
    switch ((data[2] >> 4) % 4) {
        case 1: setup.inputEndsAtMove = where % 400; break;
        case 2: setup.outputLimit = 600 + (where % 16) * 2500; break;
        case 3: setup.throwAtBlock = where % ((setup.last - static_cast<std::uint32_t>(setup.start)) / 64 + 1); break;
        default: break;
    }
    BytesSchedule schedule(data + 5, size - 5);
    // The straightforward scan takes most of a run's time: each of its
    // runs (window, answers, input ending, output limit) is kept.
    static References references;
    const std::string failure = checkSchedule(setup, worldFor(setup.lanesOfFacts, data[1] >> 2), schedule, references);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n  %s\n", failure.c_str(), describe(setup).c_str());
        std::abort();
    }
    return 0;
}
