// The ladder of the fast scan where memory runs short: the lanes' facts and
// the chunks.
#include "fast_scan/memory_ladder.h"

#include "block_facts/generated_facts.h"
#include "fast_scan/tuning.h"
#include "heap.h"

namespace hladiny {

bool setUpLanes(const std::function<std::unique_ptr<BlockFactsSource>()>& makeSource, std::uint32_t blockSize,
                unsigned lanes, ConsoleIO& io, std::unique_ptr<SharedFacts>& facts,
                std::vector<std::unique_ptr<BlockFacts>>& scratch) {
    if (!HeapArray<char>::allocate(kLeastFastScanBytes)) {
        io.releaseOutputBuffer();
        if (!HeapArray<char>::allocate(kLeastFastScanBytes)) return false;
    }
    std::unique_ptr<BlockFactsSource> source = makeSource ? makeSource() : std::make_unique<GeneratedFacts>();
    facts = std::make_unique<SharedFacts>(std::move(source), blockSize, lanes);
    for (unsigned i = 0; i < facts->lanes(); ++i) {
        auto own = std::make_unique<BlockFacts>(blockSize);
        if (!own->allocated()) break;
        scratch.push_back(std::move(own));
    }
    if (scratch.empty()) facts.reset();
    return !scratch.empty();
}

std::optional<ChunkPool> setUpChunks(ChunkMemory& memory, std::size_t lanes, std::size_t chunkBytes,
                                     std::size_t poolBytes) {
    ChunkPool pool;
    if (pool.setUp(memory, lanes, chunkBytes, poolBytes)) return pool;
    for (const std::size_t tried : {lanes, std::size_t{1}}) {
        for (std::size_t bytes = chunkBytes; bytes >= kLeastChunkBytes; bytes /= 2) {
            if (pool.setUp(memory, tried, bytes, 0)) return pool;  // the least chunks per lane
        }
    }
    return std::nullopt;
}

}  // namespace hladiny
