#pragma once
// Allocator for stores that start all zero and are often never written
// whole: the FrameStore (16 MB, of which a one-picture run fills 64 KB) and
// the pictures of the views (those of block sizes a run does not use stay
// black).
//
// calloc hands out blocks of this size as fresh pages from the kernel, which
// read as zero and cost nothing until they are written; a vector built with
// std::allocator would write zeros over every page first, and the process
// would pay a page fault and a page clear for each of them.
//
// New elements made without a value (vector(n), resize(n)) are left as the
// memory holds them: zero only in a block fresh from allocate(). Size such a
// store once at construction and never grow it with resize(n).
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace vz {

template <typename T>
struct ZeroPageAllocator {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "all-zero bytes must be a valid value");
    using value_type = T;

    ZeroPageAllocator() = default;
    template <typename U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // calloc already zeroed it.
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const ZeroPageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vz
