// The program's operator new and delete, in every form: tryAllocate() and
// releaseMemory() under them, and the failure report where memory cannot be
// had. Over-aligned memory keeps the block's own address just before the
// address handed out.
#include "out_of_memory.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

#include "console/console_io.h"
#include "heap.h"

namespace hladiny {
namespace {

std::atomic<ConsoleIO*> reportingConsole{nullptr};
std::atomic<std::thread::id> dialogueThread{};
std::atomic<bool> ending{false};

// The report, and the end of the process; allocates nothing.
[[noreturn]] void endOutOfMemory() noexcept {
    if (ending.exchange(true)) {
        // Another thread is making the report, which ends the process.
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    ConsoleIO* const console = reportingConsole.load();
    if (console != nullptr && std::this_thread::get_id() == dialogueThread.load()) {
        console->reportFailure(Failure::outOfMemory());
    }
    // No console of the dialogue thread here: one for the report alone,
    // with the small buffers kept inside it.
    ConsoleIO own(realSystem(), ConsoleIO::Buffers::kOwnOnly);
    own.reportFailure(Failure::outOfMemory());
}

void* allocate(std::size_t size, std::size_t align) noexcept {
    if (align <= alignof(std::max_align_t)) return tryAllocate(size);
    // Room for the block's address before the aligned address.
    const std::size_t slack = align - 1 + sizeof(void*);
    if (size > SIZE_MAX - slack) return nullptr;
    void* const block = tryAllocate(size + slack);
    if (block == nullptr) return nullptr;
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(block) + slack) / align * align;
    std::memcpy(reinterpret_cast<void*>(at - sizeof(void*)), &block, sizeof block);
    return reinterpret_cast<void*>(at);
}

void release(void* pointer, std::size_t align) noexcept {
    if (pointer == nullptr) return;
    if (align <= alignof(std::max_align_t)) {
        releaseMemory(pointer);
        return;
    }
    void* block = nullptr;
    std::memcpy(&block, static_cast<char*>(pointer) - sizeof(void*), sizeof block);
    releaseMemory(block);
}

void* allocateOrEnd(std::size_t size, std::size_t align) noexcept {
    void* const pointer = allocate(size, align);
    if (pointer == nullptr) endOutOfMemory();
    return pointer;
}

}  // namespace

void reportOutOfMemoryThrough(ConsoleIO& console) noexcept {
    dialogueThread.store(std::this_thread::get_id());
    reportingConsole.store(&console);
}

}  // namespace hladiny

using hladiny::allocate;
using hladiny::allocateOrEnd;
using hladiny::release;

// The replaceable forms of the C++ library, all of them, so that none of
// the library's own (which throw) is left.
void* operator new(std::size_t size) { return allocateOrEnd(size, 0); }
void* operator new[](std::size_t size) { return allocateOrEnd(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateOrEnd(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateOrEnd(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}

void operator delete(void* pointer) noexcept { release(pointer, 0); }
void operator delete[](void* pointer) noexcept { release(pointer, 0); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer, 0); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer, 0); }
void operator delete(void* pointer, std::align_val_t align) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
void operator delete[](void* pointer, std::align_val_t align) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
void operator delete(void* pointer, std::size_t, std::align_val_t align) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
void operator delete[](void* pointer, std::size_t, std::align_val_t align) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept { release(pointer, 0); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { release(pointer, 0); }
void operator delete(void* pointer, std::align_val_t align, const std::nothrow_t&) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
void operator delete[](void* pointer, std::align_val_t align, const std::nothrow_t&) noexcept {
    release(pointer, static_cast<std::size_t>(align));
}
