// Fixed-size cells for the small records that a game holds by the hundred
// thousand (list nodes, placements) and the rooms and script nodes made
// beside them: carved from large blocks without a header per cell, so that
// loading and deleting a large game costs a pointer move per record instead
// of a general allocation, and its records lie in the order in which they
// were made. Larger blocks of a few fixed sizes (an object type's built-in
// animations) come from the same memory.
#pragma once

#include <cstddef>

namespace qrv2 {

namespace cell_pool {

// Cells are kept for sizes up to this many bytes (a room and the script
// nodes fit: a first load otherwise takes a page fault per 4 KiB of them).
// Cells are 8-byte aligned.
constexpr std::size_t largest_cell = 640;
// Requests above largest_cell and up to this many bytes are served as large
// blocks: each of its own size rounded up to 16 bytes, 16-byte aligned, and
// reused only by a later request of the same size, so they suit the few
// sizes of records and arrays made and deleted whole, not texts of any
// length. Larger requests go to the general allocator.
constexpr std::size_t largest_block = 64 * 1024;

// A cell or a large block of at least size bytes; throws std::bad_alloc as
// operator new does.
void* take(std::size_t size);
// Hands a cell or block taken with the same size back (null is ignored). A
// block of cells whose cells are all back is filled again from its start.
// Each thread has blocks of its own; a cell given back on a thread other
// than the one that took it is not reused, while a large block is reused by
// the thread that gave it back. Memory stays with the program.
void give(void* cell, std::size_t size);

// Hands the pages of this thread's newest region that no block uses yet back
// to the system; they fault in again when blocks are made there. Called
// after a burst of records such as a game's load.
void release_unused();

// A copy of text in a cell (null gives null), for the short names that a
// game holds by the ten thousand: a general allocation of one takes four
// times its bytes. Handed back with give_text, unchanged since, as its
// length finds its cell. Under AddressSanitizer these are new[] and delete[].
char* take_text(const char* text);
void give_text(char* text);

// Bytes of memory that the pool has taken for blocks so far.
std::size_t reserved_bytes();
// Bytes of cells (at their rounded sizes) and large blocks that this thread
// has taken and not given back: what its records hold of the pool, beside
// what they hold of the general allocator. Cells given back on another
// thread still count, as they are never reused.
std::size_t taken_bytes();

}  // namespace cell_pool

// Base of a record type whose objects (never arrays) live in pool cells;
// `new` and `delete` of the type are otherwise unchanged. Objects are deleted
// as what they are (these types have no virtual destructors). Under
// AddressSanitizer the general allocator serves them instead, so that leaks
// and uses after deletion of single records are still caught.
struct PoolAllocated {
    static void* operator new(std::size_t size);
    static void operator delete(void* cell, std::size_t size);
};

// An allocator of std containers that are sized once and never grow (the
// built-in animations of an object type or of a running character, some
// 32 KiB each): their arrays come from the pool, whose memory a first load
// faults in a block at a time, instead of from fresh pages of the general
// heap. Under AddressSanitizer the general allocator serves them.
template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= 8, "pool cells are 8-byte aligned");
    using value_type = T;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&)
    {
    }
    // The same path as the records' own new and delete.
    T* allocate(std::size_t n)
    {
        return static_cast<T*>(PoolAllocated::operator new(n * sizeof(T)));
    }
    void deallocate(T* array, std::size_t n)
    {
        PoolAllocated::operator delete(array, n * sizeof(T));
    }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
    friend bool operator!=(const PoolAllocator&, const PoolAllocator&) { return false; }
};

}  // namespace qrv2
