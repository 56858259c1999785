// PipelineResources: where the fast scan's pipeline gets its worker threads
// and the memory of its chunks.
//
// The program takes them from the system; a test hands in resources that
// run short on purpose (no thread after the first few, no memory above a
// size), so that every way the pipeline does with less (fewer lanes,
// smaller chunks, one lane, the straightforward scan) runs on every build,
// under the sanitizers and under emulation, not only where the real system
// runs short.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "lanes/chunk_pool.h"

namespace hladiny {

class PipelineResources : public ChunkMemory {
public:
    // A thread running `work`; throws std::system_error or std::bad_alloc
    // where none can be had.
    virtual std::thread startThread(std::function<void()> work) = 0;
};

// The system's threads and heap.
PipelineResources& systemResources();

}  // namespace hladiny
