// MemberBuckets: the prefixes waiting for a block, filed by the block of
// their next member.
//
// A block's prefixes are kept together in nodes of kNodeEntries, each entry
// the prefix and the q of its member: taking a block's prefixes reads whole
// nodes one after another, and the prefixes' own data, which lie anywhere,
// can all be asked for at once (the walk prefetches them a node at a time).
// A list linked through the prefixes themselves would instead wait for each
// one before it learned the next; with the lines of every block passing
// through the caches in between, that wait is a trip to memory a member.
//
// Every node comes from one pool, allocated before the scan: a prefix waits
// in one bucket at a time, so no more nodes are ever in use than one partly
// filled node a bucket and the full ones. Nodes are handed out from the
// freed ones first, then from the pool's untouched end, so that a short run
// touches (and the system maps) only the memory it uses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "debug_check.h"
#include "block_facts/tuning.h"

namespace hladiny {

class MemberBuckets {
public:
    struct Entry {
        std::uint32_t prefix;
        std::uint32_t q;
    };
    // Entries and the index of the next node: two cache lines. Every node
    // is full but the bucket's last, whose count is kept with the bucket.
    static constexpr std::uint32_t kNodeEntries = kBucketNodeEntries;
    struct alignas(64) Node {
        std::uint32_t next;  // the next node of the bucket; unset in its last
        Entry entry[kNodeEntries];
    };
    static_assert(sizeof(Node) == 128);

    // Empty buckets for `blocks` blocks, with nodes for `entries` entries
    // at a time (one per prefix with members). The nodes are allocated only
    // when the pool is smaller than that: on the first scan.
    void reset(std::uint32_t blocks, std::uint32_t entries) {
        free_ = kNone;
        untouched_ = 0;
        head_.assign(blocks, kNone);
        tail_.assign(blocks, Tail{kNone, 0});
        const std::uint32_t most = entries / kNodeEntries + std::min(blocks, entries) + 1;
        if (capacity_ < most) {
            nodes_.reset();
            capacity_ = 0;
            nodes_.reset(new Node[most]);  // left unwritten until handed out
            capacity_ = most;
        }
    }

    // The count of the bucket's last node is kept beside its index, so that
    // adding an entry writes the node without first reading it: the node is
    // seldom in a cache, and a write need not wait for it.
    void add(std::uint32_t block, Entry entry) {
        Tail& tail = tail_[block];
        if (tail.node == kNone || tail.count == kNodeEntries) {
            const std::uint32_t fresh = claimNode();
            if (tail.node == kNone) {
                head_[block] = fresh;
            } else {
                nodes_[tail.node].next = fresh;
            }
            tail = {fresh, 0};
        }
        nodes_[tail.node].entry[tail.count++] = entry;
    }

    // Hands the entries of `block`, a node at a time, to visit(const Entry*,
    // count) in order, and frees each node after its visit. visit() may add
    // to other blocks; the node after is asked for while one is visited.
    template <typename Visit>
    void drain(std::uint32_t block, Visit visit) {
        std::uint32_t node = head_[block];
        const Tail tail = tail_[block];
        head_[block] = kNone;
        tail_[block] = {kNone, 0};
        while (node != kNone) {
            const std::uint32_t next = node == tail.node ? kNone : nodes_[node].next;
            if (next != kNone) __builtin_prefetch(&nodes_[next]);
            visit(nodes_[node].entry, node == tail.node ? tail.count : kNodeEntries);
            nodes_[node].next = free_;
            free_ = node;
            node = next;
        }
    }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // A node off the free list, or one never used yet.
    std::uint32_t claimNode() {
        std::uint32_t node = free_;
        if (node != kNone) {
            free_ = nodes_[node].next;
        } else {
            HLADINY_ASSERT(untouched_ < capacity_);  // the pool's size is the most ever in use
            node = untouched_++;
        }
        return node;
    }

    std::unique_ptr<Node[]> nodes_;
    std::uint32_t capacity_ = 0;
    std::uint32_t free_ = kNone;      // nodes handed back
    std::uint32_t untouched_ = 0;     // nodes from here on never handed out
    struct Tail {
        std::uint32_t node;
        std::uint32_t count;  // entries in it
    };
    std::vector<std::uint32_t> head_;
    std::vector<Tail> tail_;
};

}  // namespace hladiny
