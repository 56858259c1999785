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
// Every node comes from one pool, set up before the scan: a prefix waits in
// one bucket at a time, so no more nodes are ever in use than one partly
// filled node a bucket and the full ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "debug_check.h"

namespace hladiny {

class MemberBuckets {
public:
    struct Entry {
        std::uint32_t prefix;
        std::uint32_t q;
    };
    // 15 entries and the node's header: two cache lines.
    static constexpr std::uint32_t kNodeEntries = 15;
    struct Node {
        std::uint32_t next;   // the next node of the bucket, or kNone
        std::uint32_t count;  // entries in this node
        Entry entry[kNodeEntries];
    };

    // Empty buckets for `blocks` blocks, for at most `prefixes` entries.
    void reset(std::uint32_t blocks, std::uint32_t prefixes) {
        const std::uint32_t most = prefixes / kNodeEntries + std::min(blocks, prefixes) + 1;
        if (nodes_.size() < most) nodes_.resize(most);
        for (std::uint32_t i = 0; i < most; ++i) nodes_[i].next = i + 1 < most ? i + 1 : kNone;
        free_ = 0;
        head_.assign(blocks, kNone);
        tail_.assign(blocks, kNone);
    }

    void add(std::uint32_t block, Entry entry) {
        std::uint32_t node = tail_[block];
        if (node == kNone || nodes_[node].count == kNodeEntries) {
            const std::uint32_t fresh = take();
            if (node == kNone) {
                head_[block] = fresh;
            } else {
                nodes_[node].next = fresh;
            }
            tail_[block] = fresh;
            node = fresh;
        }
        Node& at = nodes_[node];
        at.entry[at.count++] = entry;
    }

    // Hands the nodes of `block` to visit(const Node&), in order, and frees
    // each after its visit. visit() may add to other blocks.
    template <typename Visit>
    void drain(std::uint32_t block, Visit visit) {
        std::uint32_t node = head_[block];
        head_[block] = kNone;
        tail_[block] = kNone;
        while (node != kNone) {
            visit(nodes_[node]);
            const std::uint32_t next = nodes_[node].next;
            nodes_[node].next = free_;
            free_ = node;
            node = next;
        }
    }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    std::uint32_t take() {
        HLADINY_ASSERT(free_ != kNone);  // the pool's size is the most ever in use
        const std::uint32_t node = free_;
        free_ = nodes_[node].next;
        nodes_[node].next = kNone;
        nodes_[node].count = 0;
        return node;
    }

    std::vector<Node> nodes_;
    std::uint32_t free_ = kNone;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> tail_;
};

}  // namespace hladiny
