// PipelineResources of the system: threads with small stacks, and the heap.
#include "fast_scan/pipeline_resources.h"

#include "fast_scan/tuning.h"

namespace hladiny {

bool SystemResources::startThread(void (*body)(void*), void* argument) noexcept {
    threads_.push_back(std::make_unique<SystemThread>());
    if (threads_.back()->start(body, argument, kWorkerStackBytes)) return true;
    threads_.pop_back();
    return false;
}

void SystemResources::joinThreads() noexcept {
    for (const std::unique_ptr<SystemThread>& thread : threads_) thread->join();
    threads_.clear();
}

HeapArray<char> SystemResources::memory(std::size_t bytes) noexcept { return HeapArray<char>::allocate(bytes); }

PipelineResources& systemResources() {
    static SystemResources resources;
    return resources;
}

}  // namespace hladiny
