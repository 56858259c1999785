// The tuning constants of the block facts, each with its reason. Changing one
// changes speed and memory only, never a byte of the output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hladiny {

// Numbers per block: a block's facts (48 KiB of words) stay in the level-2
// cache, and its lines (about 3 MiB) take well under a millisecond to
// write, so that a console sees lines as they are made. (2^16 measured the
// same with `hladiny_bench --whole`.)
inline constexpr std::uint32_t kBlockSize = std::uint32_t{1} << 17;

// The first stage of the search for the candidates' prefixes reaches this
// far past the scan's first number; the second, to the end, comes when the
// blocks get there (candidates/prefix_search.h). 64 blocks, about a second
// of a terminal's output: a short session (run mode 1 through its first
// levels, the first screens looked at) never reaches the second stage, and
// from low down the first keeps a few thousand nodes (1892 from 2, where
// all are 45026; `hladiny_bench --slowest`), so that the members filed and
// the memory touched before the first line are few.
inline constexpr std::uint32_t kFirstSearchReach = std::uint32_t{1} << 23;

// Entries per batch of the buckets of prefixes (block_facts/member_buckets.h):
// 15 entries of 8 bytes and the index of the next batch fill two cache
// lines, which a walk reads one after the other.
inline constexpr std::uint32_t kBucketBatchEntries = 15;

}  // namespace hladiny
