// Memory from the heap that may not be had, asked for without an
// exception: tryAllocate() gives a null pointer where the bytes cannot be
// had, and HeapArray holds such memory and says whether it has it.
//
// An exception needs memory of its own to be thrown; where the address
// space is nearly used up, the C++ runtime cannot make even that and ends
// the process (std::terminate) instead of throwing. So the memory the
// program can do without (the console's large buffers, the fast scan's
// tables, chunks and threads) is asked for here and checked, and the
// program's operator new (src/out_of_memory.cpp) stands on tryAllocate()
// too: what it cannot have ends the run through the failure report, never
// through a throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace hladiny {

// `bytes` (at least 1) from the heap, aligned for any fundamental type, or
// null. A test build of the program replaces the two (tests/heap_budget.cpp).
void* tryAllocate(std::size_t bytes) noexcept;
void releaseMemory(void* memory) noexcept;

// `count` elements of T from the heap, left unwritten, aligned for T; empty
// (a null get()) where they cannot be had. T is a plain type (trivially
// copied and destroyed), whose elements are written before they are read.
template <typename T>
class HeapArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    HeapArray() = default;
    HeapArray(HeapArray&& other) noexcept { swap(other); }
    HeapArray& operator=(HeapArray&& other) noexcept {
        HeapArray(std::move(other)).swap(*this);
        return *this;
    }
    ~HeapArray() { releaseMemory(block_); }

    static HeapArray allocate(std::size_t count) noexcept {
        HeapArray array;
        constexpr std::size_t slack = alignof(T) > alignof(std::max_align_t) ? alignof(T) - 1 : 0;
        if (count > (SIZE_MAX - slack) / sizeof(T)) return array;
        void* const block = tryAllocate(count * sizeof(T) + slack);
        if (block == nullptr) return array;
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
        array.block_ = block;
        array.data_ = reinterpret_cast<T*>((at + slack) / alignof(T) * alignof(T));
        array.size_ = count;
        return array;
    }

    explicit operator bool() const { return data_ != nullptr; }
    T* get() const { return data_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t index) const { return data_[index]; }
    void reset() { HeapArray().swap(*this); }

private:
    void swap(HeapArray& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    void* block_ = nullptr;
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace hladiny
