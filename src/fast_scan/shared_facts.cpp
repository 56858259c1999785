// SharedFacts: the ring of blocks worked out for the other lanes.
#include "fast_scan/shared_facts.h"

#include <algorithm>
#include <utility>

#include "debug_check.h"
#include "scan/scan_state.h"

namespace hladiny {

class SharedFacts::LaneSource final : public BlockFactsSource {
public:
    explicit LaneSource(SharedFacts& shared) : shared_(shared) {}

    void prepare(std::uint32_t passesBegin) override { shared_.prepare(passesBegin); }
    const BlockFacts& find(BlockFacts& scratch, std::uint32_t first, std::uint32_t count,
                           const ScreenTable& table, std::uint32_t passesBegin) override {
        (void)count;  // every block but the last is whole; the last ends at the scan's end
        return shared_.take(scratch, first, table, passesBegin);
    }

private:
    SharedFacts& shared_;
};

SharedFacts::SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize,
                         std::uint32_t lanes)
    : source_(std::move(source)), blockSize_(blockSize) {
    ring_.reserve(2 * std::size_t{lanes});
    for (std::uint32_t i = 0; i < 2 * lanes; ++i) ring_.emplace_back(blockSize);
}

std::unique_ptr<BlockFactsSource> SharedFacts::laneSource() { return std::make_unique<LaneSource>(*this); }

void SharedFacts::prepare(std::uint32_t passesBegin) {
    // Before each scan, on the dialogue thread, once for every lane.
    std::lock_guard lock(mutex_);
    if (!scanStarted_ || passesBegin != passesBegin_ || nextBlock_ != 0) source_->prepare(passesBegin);
    scanStarted_ = true;
    passesBegin_ = passesBegin;
    nextBlock_ = 0;
    for (Slot& slot : ring_) slot.block = -1;
}

const BlockFacts& SharedFacts::take(BlockFacts& scratch, std::uint32_t first, const ScreenTable& table,
                                    std::uint32_t passesBegin) {
    std::lock_guard lock(mutex_);
    HLADINY_ASSERT(scanStarted_ && passesBegin == passesBegin_ && (first - passesBegin) % blockSize_ == 0);
    const std::uint32_t block = (first - passesBegin) / blockSize_;
    const auto last = static_cast<std::uint32_t>(kLastExamined);
    for (; nextBlock_ <= block; ++nextBlock_) {
        const std::uint32_t blockFirst = passesBegin + nextBlock_ * blockSize_;
        const std::uint32_t count = std::min(blockSize_, last - blockFirst + 1);
        if (nextBlock_ == block) {
            ++nextBlock_;
            return source_->find(scratch, blockFirst, count, table, passesBegin);
        }
        Slot& slot = ring_[nextBlock_ % ring_.size()];
        HLADINY_ASSERT(slot.block < 0);  // taken long ago (see above)
        const BlockFacts& made = source_->find(slot.facts, blockFirst, count, table, passesBegin);
        if (&made != &slot.facts) slot.facts = made;
        slot.block = nextBlock_;
    }
    // Worked out by another lane: the slot's facts change places with the
    // lane's room, without a copy.
    Slot& slot = ring_[block % ring_.size()];
    HLADINY_ASSERT(slot.block == block);
    std::swap(scratch, slot.facts);
    slot.block = -1;
    return scratch;
}

}  // namespace hladiny
