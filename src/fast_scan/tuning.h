// The tuning constants of the lanes, each with its reason. Changing one
// changes speed and memory only, never a byte of the output.
#pragma once

#include <cstddef>

namespace hladiny {

// The chunks of lines of all lanes together, shared out evenly, at least
// two a lane (lanes/chunk_pool.h): 8 MiB a lane on two lanes, 2 MiB on the
// most. A block's lines are some 3 MB (2^17 numbers of 24 bytes on
// average), so a lane fills much of its next block while the blocks before
// it are written out; with more lanes, the other lanes' blocks fill the
// time instead.
inline constexpr std::size_t kPoolBytes = std::size_t{16} << 20;

// The dialogue thread alone writes every chunk out, at the speed of a
// memory copy; the lines of a block take a lane about as long as writing
// them out takes it, so a few lanes already keep it busy, and every lane has storage
// of its own. One lane per processor that the process may use, up to this many.
inline constexpr unsigned kMostLanes = 8;

// The least memory that the fast scan can run in, from the start of the
// range, on one lane with the least chunks: the node table (1.8 MiB), the
// buckets of prefixes (2 MiB), the prime bits (1.1 MiB), the lists that go
// with them, a lane's facts and chunks (docs/PERFORMANCE.md, Memory). Where
// not even this much can be had at once, the scan goes the straightforward
// way without trying.
inline constexpr std::size_t kLeastFastScanBytes = std::size_t{5} << 20;

// A worker's stack. A lane's deepest call, the subset search of the member
// rule, nests once per odd divisor (at most OddDivisorWork::kCapacity), a
// few dozen bytes each; the whole range runs on a quarter of this
// (docs/PERFORMANCE.md, Memory). The system's default (8 MiB here) would
// cost a second lane that much address space.
inline constexpr std::size_t kWorkerStackBytes = std::size_t{1} << 20;

}  // namespace hladiny
