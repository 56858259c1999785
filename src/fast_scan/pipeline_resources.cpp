// PipelineResources of the system: std::thread and the heap.
#include "fast_scan/pipeline_resources.h"

#include <utility>

namespace hladiny {
namespace {

class SystemResources final : public PipelineResources {
public:
    std::thread startThread(std::function<void()> work) override { return std::thread(std::move(work)); }
    std::unique_ptr<char[]> memory(std::size_t bytes) override { return std::unique_ptr<char[]>(new char[bytes]); }
};

}  // namespace

PipelineResources& systemResources() {
    static SystemResources resources;
    return resources;
}

}  // namespace hladiny
