// Fixed-size cells for the small records that a game holds by the hundred
// thousand (list nodes, placements) and the rooms and script nodes made
// beside them: carved from large blocks without a header per cell, so that
// loading and deleting a large game costs a pointer move per record instead
// of a general allocation, and its records lie in the order in which they
// were made.
#pragma once

#include <cstddef>

namespace qrv2 {

namespace cell_pool {

// Cells are kept for sizes up to this many bytes (a room and the script
// nodes fit: a first load otherwise takes a page fault per 4 KiB of them);
// larger requests go to the general allocator. Cells are 8-byte aligned.
constexpr std::size_t largest_cell = 640;

// A cell of at least size bytes; throws std::bad_alloc as operator new does.
void* take(std::size_t size);
// Hands a cell taken with the same size back (null is ignored). A block
// whose cells are all back is filled again from its start. Each thread has
// blocks of its own; a cell given back on a thread other than the one that
// took it is not reused. Blocks stay with the program.
void give(void* cell, std::size_t size);

// Hands the pages of this thread's newest region that no block uses yet back
// to the system; they fault in again when blocks are made there. Called
// after a burst of records such as a game's load: its last region is a huge
// page, resident whole however little of it the burst used.
void release_unused();

// A copy of text in a cell (null gives null), for the short names that a
// game holds by the ten thousand: a general allocation of one takes four
// times its bytes. Handed back with give_text, unchanged since, as its
// length finds its cell. Under AddressSanitizer these are new[] and delete[].
char* take_text(const char* text);
void give_text(char* text);

// Bytes of memory that the pool has taken for blocks so far.
std::size_t reserved_bytes();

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

}  // namespace qrv2
