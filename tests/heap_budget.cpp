// A heap budget for a test build of the program: every allocation through
// operator new that would take the bytes held past HLADINY_HEAP_BUDGET
// (bytes; unset: no budget) fails as it does when memory is out
// (std::bad_alloc, or a null pointer from the nothrow forms). It stands in
// for a limit on the address space where that limit cannot reach the
// program: under an emulator, which holds the address space itself.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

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

std::atomic<std::size_t> held{0};

// Each block keeps its size in a header of `align` bytes in front of it.
void* allocate(std::size_t size, std::size_t align) noexcept {
    if (align < alignof(std::max_align_t)) align = alignof(std::max_align_t);
    if (size > SIZE_MAX - align) return nullptr;
    const std::size_t bytes = size + align;
    const std::size_t before = held.fetch_add(bytes);
    if (before > budget() || budget() - before < bytes) {
        held.fetch_sub(bytes);
        return nullptr;
    }
    void* block = std::aligned_alloc(align, (bytes + align - 1) / align * align);
    if (block == nullptr) {
        held.fetch_sub(bytes);
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = bytes;
    return static_cast<char*>(block) + align;
}

void release(void* pointer, std::size_t align) noexcept {
    if (pointer == nullptr) return;
    if (align < alignof(std::max_align_t)) align = alignof(std::max_align_t);
    void* block = static_cast<char*>(pointer) - align;
    held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

void* allocateOrThrow(std::size_t size, std::size_t align) {
    void* pointer = allocate(size, align);
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateOrThrow(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateOrThrow(size, static_cast<std::size_t>(align));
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
