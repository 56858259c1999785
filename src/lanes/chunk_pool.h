// ChunkPool: the memory that the lanes write their lines into, set up once
// before a scan, so that nothing allocates while it runs.
//
// Every lane has chunks of its own: a ring of free ones that it takes from,
// and a ring of filled ones that the dialogue thread takes in order, writes
// out and gives back. Since no lane takes another's chunks, a lane that runs ahead
// can never starve the block that is being written out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "block_lines/block_lines.h"
#include "debug_check.h"
#include "heap.h"

namespace hladiny {

// The least chunk: twice the space that a word of a block's lines may need
// (BlockLines::kLeastCapacity). A lane ends a chunk as full only when less
// than that space is left in it, so every full chunk holds at least that
// much, and the writes stay large however small the chunks must be.
inline constexpr std::size_t kLeastChunkBytes = 2 * BlockLines::kLeastCapacity;

struct Chunk {
    char* bytes = nullptr;
    std::size_t size = 0;  // bytes of whole lines in it
    BlockLines::BufferEnd ending = BlockLines::BufferEnd::kFull;  // why its lines end there
    std::uint32_t lane = 0;  // whose chunk it is
};

// Where the chunks' memory comes from: the system's heap in the program,
// memory that runs short in the tests.
class ChunkMemory {
public:
    virtual ~ChunkMemory() = default;
    // `bytes` of memory, left unwritten; empty where they cannot be had.
    virtual HeapArray<char> memory(std::size_t bytes) noexcept = 0;
};

// A fixed ring of chunks, sized once.
class ChunkRing {
public:
    void reserve(std::size_t capacity) { slots_.resize(capacity); }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void push(const Chunk& chunk) {
        HLADINY_ASSERT(count_ < slots_.size());
        slots_[(head_ + count_) % slots_.size()] = chunk;
        ++count_;
    }
    Chunk pop() {
        HLADINY_ASSERT(count_ > 0);
        const Chunk chunk = slots_[head_];
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return chunk;
    }

private:
    std::vector<Chunk> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

class ChunkPool {
public:
    // Two chunks per lane at least: one being filled, one being written out.
    static constexpr std::size_t kLeastPerLane = 2;

    // Chunks of `chunkBytes` for `lanes` lanes from `memory`: as many per
    // lane as fit in `poolBytes`, and kLeastPerLane where fewer fit. False
    // when the memory cannot be had; the pool is then empty.
    bool setUp(ChunkMemory& memory, std::size_t lanes, std::size_t chunkBytes, std::size_t poolBytes) {
        const std::size_t perLane = std::max(poolBytes / chunkBytes / lanes, kLeastPerLane);
        // The rings first, the chunks' memory last: where memory runs out,
        // it is at the memory, which says so.
        memory_.reset();
        filled_.assign(lanes, {});
        free_.assign(lanes, {});
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            filled_[lane].reserve(perLane);
            free_[lane].reserve(perLane);
        }
        memory_ = memory.memory(perLane * lanes * chunkBytes);
        if (!memory_) {
            filled_.clear();
            free_.clear();
            return false;
        }
        chunkBytes_ = chunkBytes;
        perLane_ = perLane;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            for (std::size_t i = 0; i < perLane; ++i) {
                Chunk chunk;
                chunk.bytes = memory_.get() + (lane * perLane + i) * chunkBytes;
                chunk.lane = static_cast<std::uint32_t>(lane);
                free_[lane].push(chunk);
            }
        }
        return true;
    }

    std::size_t chunkBytes() const { return chunkBytes_; }
    std::size_t lanes() const { return free_.size(); }
    std::size_t perLane() const { return perLane_; }
    ChunkRing& filled(std::size_t lane) { return filled_[lane]; }
    const ChunkRing& filled(std::size_t lane) const { return filled_[lane]; }
    ChunkRing& free(std::size_t lane) { return free_[lane]; }
    const ChunkRing& free(std::size_t lane) const { return free_[lane]; }

private:
    HeapArray<char> memory_;
    std::size_t chunkBytes_ = 0;
    std::size_t perLane_ = 0;
    std::vector<ChunkRing> filled_;
    std::vector<ChunkRing> free_;
};

}  // namespace hladiny
