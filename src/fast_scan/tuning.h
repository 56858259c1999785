// The tuning constants of the fast scan, each with its reason. Changing one
// changes speed and memory only, never a byte of the output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hladiny {

// Numbers a block: a block's facts (48 KiB of words) stay in the level-2
// cache, and its lines (about 3 MiB) take well under a millisecond to
// write, so that a console sees lines as they are made. (2^16 measured the
// same.)
inline constexpr std::uint32_t kBlockSize = std::uint32_t{1} << 17;

// The chunks of lines of all lanes together, their spare rooms included:
// enough for each lane to fill a whole block while the one before is
// passed on.
inline constexpr std::size_t kPoolBytes = std::size_t{16} << 20;

// The dialogue thread alone passes every chunk on, at the speed of a memory
// copy; the lines of a block take a lane about as long as passing them on
// takes it, so a few lanes already keep it busy, and every lane has storage
// of its own. One lane a processor the process may use, up to this many.
inline constexpr unsigned kMostLanes = 8;

// The first step of the search for the candidates' prefixes reaches this
// far past the scan's first number; the second, to the end, comes when the
// blocks get there (candidates/prefix_search.h). 64 blocks, about a second
// of a terminal's output: a short session (run mode 1 through its first
// levels, the first screens looked at) never reaches the second step, and
// from low down the first keeps a few thousand prefixes (1892 from 2, where
// all are 45026; `hladiny_bench --slowest`), so that the members filed and
// the memory touched before the first line are few.
inline constexpr std::uint32_t kFirstSearchReach = std::uint32_t{1} << 23;

// Entries a node of the buckets of prefixes (fast_scan/member_buckets.h):
// 15 entries of 8 bytes and the index of the next node fill two cache
// lines, which a walk reads one after the other.
inline constexpr std::uint32_t kBucketNodeEntries = 15;

}  // namespace hladiny
