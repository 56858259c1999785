// The whole range from start value 1 in run mode 0, against its floor: the
// same program with the facts of every block worked out beforehand and
// handed over as they are, so that only writing the lines is left: the same
// bytes, made by the same code, through the same lanes and the same
// console, to /dev/null and through a pipe to cat. The scan's output must be
// the known 29602385910 bytes with 2143122 levels, and the floor's the
// scan's bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "figures.h"
#include "harness.h"
#include "fast_scan/fast_scan.h"
#include "block_facts/generated_facts.h"
#include "rules/scan_state.h"

namespace hladiny::bench {
namespace {

constexpr int kRounds = 3;

// The facts of every block of a scan, worked out once and then handed over
// as they are: the scan's work on the numbers left out.
class PrecomputedFacts final : public BlockFactsSource {
public:
    using Blocks = std::vector<BlockFacts>;

    static std::shared_ptr<const Blocks> workOut(const BlockRange& range) {
        GeneratedFacts generated;
        if (!generated.prepare(range)) checkFailed("no memory for the generated facts");
        auto blocks = std::make_shared<Blocks>();
        for (std::uint32_t b = 0; b < range.blocks(); ++b) {
            blocks->emplace_back(range.blockSize());
            generated.workOut(blocks->back(), b);
        }
        return blocks;
    }

    explicit PrecomputedFacts(std::shared_ptr<const Blocks> blocks) : blocks_(std::move(blocks)) {}

    bool prepare(const BlockRange&) override { return true; }
    const BlockFacts& workOut(BlockFacts&, std::uint32_t block) override { return (*blocks_)[block]; }

private:
    std::shared_ptr<const Blocks> blocks_;
};

void checkWholeRange(const Measured& m) {
    if (m.bytes != 29602385910u ||
        m.tail.find("Celkem nalezeno hladin : 2143122\r\n") == std::string::npos) {
        checkFailed("the whole range is not the known 29602385910 bytes with 2143122 levels");
    }
}

}  // namespace

void wholeRange(const char* only) {
    // The first pass goes the straightforward way, so the blocks of a scan
    // from 1 begin at 2.
    const auto facts = PrecomputedFacts::workOut(BlockRange(2, kLastExamined, kBlockSize));
    std::printf("\nwhole range from 1, run mode 0      scan s   floor s   scan/floor"
                "   (fastest of %d rounds)\n", kRounds);
    struct Setup {
        const char* key;
        const char* name;
        unsigned lanes;
        Output output;
    };
    for (const Setup setup : {Setup{"one", "one lane, /dev/null", 1, Output::kDevNull},
                              Setup{"two", "two lanes, /dev/null", 2, Output::kDevNull},
                              Setup{"cat", "two lanes, | cat", 2, Output::kPipeToCat}}) {
        if (only != nullptr && std::strcmp(only, setup.key) != 0) continue;
        FastScanOptions options;
        options.lanes = setup.lanes;
        FastScan scan(options);
        options.makeSource = [&] { return std::make_unique<PrecomputedFacts>(facts); };
        FastScan floorScan(options);
        // Scan and floor by turns, the fastest round of each: the machine's
        // other work slows single runs by a fifth and more.
        double scanSeconds = 1e30;
        double floorSeconds = 1e30;
        for (int round = 0; round < kRounds; ++round) {
            const Measured whole = runScan(scan, 1, ~std::uint64_t{0}, setup.output);
            checkWholeRange(whole);
            const Measured floor = runScan(floorScan, 1, ~std::uint64_t{0}, setup.output);
            if (floor.bytes != whole.bytes || floor.checksum != whole.checksum) {
                checkFailed("the floor did not write the scan's bytes");
            }
            scanSeconds = std::min(scanSeconds, whole.seconds);
            floorSeconds = std::min(floorSeconds, floor.seconds);
        }
        std::printf("%-34s %8.2f %9.2f %12.2f\n", setup.name, scanSeconds, floorSeconds,
                    scanSeconds / floorSeconds);
        std::fflush(stdout);
    }
}

}  // namespace hladiny::bench
