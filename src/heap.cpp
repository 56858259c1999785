// tryAllocate and releaseMemory of the program: the C library's heap, which
// says "no" with a null pointer rather than with an exception. Alone in its
// file, so that a test build can put a heap of its own in its place at link
// time (tests/heap_budget.cpp).
#include "heap.h"

#include <cstdlib>

namespace hladiny {

void* tryAllocate(std::size_t bytes) noexcept { return std::malloc(bytes == 0 ? 1 : bytes); }

void releaseMemory(void* memory) noexcept { std::free(memory); }

}  // namespace hladiny
