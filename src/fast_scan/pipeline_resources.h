// PipelineResources: where the fast scan's pipeline gets its worker threads
// and the memory of its chunks.
//
// The program takes them from the system; a test hands in resources that
// run short on purpose (no thread after the first few, no memory above a
// size), so that every way the pipeline does with less (fewer lanes,
// smaller chunks, one lane, the straightforward scan) runs on every build,
// under the sanitizers and under emulation, not only where the real system
// runs short. Neither way throws: what cannot be had is said by the result.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "console/system_calls.h"
#include "lanes/chunk_pool.h"

namespace hladiny {

class PipelineResources : public ChunkMemory {
public:
    // A thread running body(argument); false, with nothing started, where
    // none can be had.
    virtual bool startThread(void (*body)(void*), void* argument) noexcept = 0;
    // Waits for every thread started to end.
    virtual void joinThreads() noexcept = 0;
};

// The system's threads, each with a stack of kWorkerStackBytes
// (fast_scan/tuning.h), and the heap.
class SystemResources final : public PipelineResources {
public:
    bool startThread(void (*body)(void*), void* argument) noexcept override;
    void joinThreads() noexcept override;
    HeapArray<char> memory(std::size_t bytes) noexcept override;

private:
    std::vector<std::unique_ptr<SystemThread>> threads_;  // each where its thread keeps it
};

// The system's resources, one for the process.
PipelineResources& systemResources();

}  // namespace hladiny
