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

}  // namespace hladiny
