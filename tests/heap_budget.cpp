// A heap budget for a test build of the program: the program's heap
// (src/heap.h, under its operator new too) with a budget, so that every
// allocation that would take the bytes held past HLADINY_HEAP_BUDGET
// (bytes; unset: no budget), and every one after the first
// HLADINY_HEAP_ALLOCATIONS (unset: no limit), fails as it does when memory
// is out: a null pointer, which the program does without or reports. It stands in for a
// limit on the address space where that limit cannot reach the program:
// under an emulator, which holds the address space itself. Linked in place
// of src/heap.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "heap.h"

namespace {

constexpr std::size_t kNoBudget = SIZE_MAX;

std::size_t budget() {
    // Read once, at the first allocation (which may come before main).
    static const std::size_t bytes = [] {
        const char* text = std::getenv("HLADINY_HEAP_BUDGET");
        return text == nullptr ? kNoBudget : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
    }();
    return bytes;
}

// The allocations granted before every later one is refused.
std::size_t allocations() {
    static const std::size_t count = [] {
        const char* text = std::getenv("HLADINY_HEAP_ALLOCATIONS");
        return text == nullptr ? SIZE_MAX : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
    }();
    return count;
}

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> granted{0};

// Each block keeps its size in a header in front of it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

namespace hladiny {

void* tryAllocate(std::size_t size) noexcept {
    if (size > SIZE_MAX - kHeader || granted.fetch_add(1) >= allocations()) return nullptr;
    const std::size_t bytes = size + kHeader;
    const std::size_t before = held.fetch_add(bytes);
    if (before > budget() || budget() - before < bytes) {
        held.fetch_sub(bytes);
        return nullptr;
    }
    void* block = std::malloc(bytes);
    if (block == nullptr) {
        held.fetch_sub(bytes);
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = bytes;
    return static_cast<char*>(block) + kHeader;
}

void releaseMemory(void* memory) noexcept {
    if (memory == nullptr) return;
    void* block = static_cast<char*>(memory) - kHeader;
    held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace hladiny
