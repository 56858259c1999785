// MemberBuckets: the prefixes waiting for a block, filed by the block of
// their next member.
//
// A block's prefixes are kept together in batches of kBatchEntries, each entry
// the prefix and the q of its member: taking a block's prefixes reads whole
// batches one after another, and the prefixes' own data, which lie anywhere,
// can all be asked for at once (the walk prefetches them a batch at a time).
// A list linked through the prefixes themselves would instead wait for each
// one before it learned the next; with the lines of every block passing
// through the caches in between, that wait is a trip to memory per member.
//
// Every batch comes from one pool, allocated before the scan: a prefix waits
// in one bucket at a time, so no more batches are ever in use than one partly
// filled batch a bucket and the full ones. Batches are handed out from the
// freed ones first, then from the pool's untouched end, so that a short run
// touches (and the system maps) only the memory it uses.
#pragma once

#include <algorithm>
#include <cstdint>

#include "debug_check.h"
#include "heap.h"
#include "block_facts/tuning.h"

namespace hladiny {

class MemberBuckets {
public:
    struct Entry {
        std::uint32_t prefix;
        std::uint32_t q;
    };
    // Entries and the index of the next batch: two cache lines. Every batch
    // is full but the bucket's last, whose count is kept with the bucket.
    static constexpr std::uint32_t kBatchEntries = kBucketBatchEntries;
    struct alignas(64) Batch {
        std::uint32_t next;  // the next batch of the bucket; unset in its last
        Entry entry[kBatchEntries];
    };
    static_assert(sizeof(Batch) == 128);

    // Empty buckets for `blocks` blocks, with batches for `entries` entries
    // at a time (one per prefix with members). The memory is allocated only
    // where what is held is less than that (on the first scan); false, with
    // nothing held, where it cannot be had.
    bool reset(std::uint32_t blocks, std::uint32_t entries) {
        const std::uint32_t most = entries / kBatchEntries + std::min(blocks, entries) + 1;
        if (head_.size() < blocks) {
            head_ = HeapArray<std::uint32_t>::allocate(blocks);
            tail_ = HeapArray<Tail>::allocate(blocks);
        }
        if (batches_.size() < most) batches_ = HeapArray<Batch>::allocate(most);  // left unwritten until handed out
        if (!head_ || !tail_ || !batches_) {
            head_.reset();
            tail_.reset();
            batches_.reset();
            return false;
        }
        empty(blocks);
        return true;
    }

    // Every bucket of the `blocks` blocks (no more than reset() was given)
    // emptied, and every batch free.
    void empty(std::uint32_t blocks) {
        HLADINY_ASSERT(blocks <= head_.size());
        free_ = kNone;
        untouched_ = 0;
        std::fill_n(head_.get(), blocks, kNone);
        std::fill_n(tail_.get(), blocks, Tail{kNone, 0});
    }

    // The count of the bucket's last batch is kept beside its index, so that
    // adding an entry writes the batch without first reading it: the batch is
    // seldom in a cache, and a write need not wait for it.
    void add(std::uint32_t block, Entry entry) {
        Tail& tail = tail_[block];
        if (tail.batch == kNone || tail.count == kBatchEntries) {
            const std::uint32_t fresh = claimBatch();
            if (tail.batch == kNone) {
                head_[block] = fresh;
            } else {
                batches_[tail.batch].next = fresh;
            }
            tail = {fresh, 0};
        }
        batches_[tail.batch].entry[tail.count++] = entry;
    }

    // Hands the entries of `block`, a batch at a time, to visit(const Entry*,
    // count) in order, and frees each batch after its visit. visit() may add
    // to other blocks; the batch after is asked for while one is visited.
    template <typename Visit>
    void drain(std::uint32_t block, Visit visit) {
        std::uint32_t batch = head_[block];
        const Tail tail = tail_[block];
        head_[block] = kNone;
        tail_[block] = {kNone, 0};
        while (batch != kNone) {
            const std::uint32_t next = batch == tail.batch ? kNone : batches_[batch].next;
            if (next != kNone) __builtin_prefetch(&batches_[next]);
            visit(batches_[batch].entry, batch == tail.batch ? tail.count : kBatchEntries);
            batches_[batch].next = free_;
            free_ = batch;
            batch = next;
        }
    }

    // The batches ever handed out since reset() or empty(): the pool's
    // size is the most there can be.
    std::uint32_t batchesTouched() const { return untouched_; }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // A batch off the free list, or one never used yet.
    std::uint32_t claimBatch() {
        std::uint32_t batch = free_;
        if (batch != kNone) {
            free_ = batches_[batch].next;
        } else {
            HLADINY_ASSERT(untouched_ < batches_.size());  // the pool's size is the most ever in use
            batch = untouched_++;
        }
        return batch;
    }

    struct Tail {
        std::uint32_t batch;
        std::uint32_t count;  // entries in it
    };
    HeapArray<Batch> batches_;
    std::uint32_t free_ = kNone;      // batches handed back
    std::uint32_t untouched_ = 0;     // batches from here on never handed out
    HeapArray<std::uint32_t> head_;  // per bucket: its first batch
    HeapArray<Tail> tail_;           // per bucket: its last batch and that batch's count
};

}  // namespace hladiny
