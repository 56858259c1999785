// SharedFacts: the blocks worked out in order, one move at a time, and the
// ring of those kept for the other lanes.
#include "lanes/shared_facts.h"

#include <stdexcept>
#include <utility>

namespace hladiny {

SharedFacts::SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize,
                         std::uint32_t lanes)
    : source_(std::move(source)) {
    MutexLock lock(mutex_);
    ring_.reserve(2 * std::size_t{lanes});
    for (std::uint32_t i = 0; i < 2 * lanes; ++i) {
        ring_.emplace_back(blockSize);
        if (!ring_.back().storage.allocated()) {
            ring_.pop_back();
            break;
        }
    }
    if (ring_.size() % 2 != 0) ring_.pop_back();  // two slots a lane
    lanes_ = static_cast<std::uint32_t>(ring_.size() / 2);
}

bool SharedFacts::prepare(const BlockRange& blocks) {
    MutexLock lock(mutex_);
    nextToWorkOut_ = 0;
    claimedBy_ = kNoClaim;
    for (Slot& slot : ring_) slot.block = -1;
    return source_->prepare(blocks);
}

SharedFacts::Collected SharedFacts::collect(std::uint32_t lane, BlockFacts& scratch, std::uint32_t block,
                                            const BlockFacts*& facts) {
    std::uint32_t next = 0;
    Slot* kept = nullptr;  // where a block for another lane goes
    {
        MutexLock lock(mutex_);
        if (block < nextToWorkOut_) {
            // Worked out by another lane: facts in the slot's storage change
            // places with the lane's own, without a copy.
            Slot& slot = ring_[block % ring_.size()];
            if (slot.block != block) throw std::logic_error("block facts asked for out of order");
            slot.block = -1;
            if (slot.facts == &slot.storage) {
                std::swap(scratch, slot.storage);
                facts = &scratch;
            } else {
                facts = slot.facts;
            }
            return Collected::kTaken;
        }
        if (claimedBy_ == kNoClaim) {
            claimedBy_ = lane;
            return Collected::kClaimed;
        }
        if (claimedBy_ != lane) return Collected::kMustWait;
        next = nextToWorkOut_;
        if (next != block) {
            kept = &ring_[next % ring_.size()];
            // Collected long ago, when the caller keeps to its side (see the
            // header).
            if (kept->block >= 0) throw std::logic_error("block facts asked for out of order");
        }
    }
    // The claimed block, worked out with the lock free. What the source
    // throws leaves the claim held: the scan ends with it.
    const BlockFacts& workedOut = source_->workOut(kept != nullptr ? kept->storage : scratch, next);
    MutexLock lock(mutex_);
    claimedBy_ = kNoClaim;
    ++nextToWorkOut_;
    if (kept == nullptr) {
        facts = &workedOut;
    } else {
        kept->facts = &workedOut;
        kept->block = next;
    }
    return Collected::kWorkedOut;
}

}  // namespace hladiny
