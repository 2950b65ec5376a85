#include "foundation/cell_pool.h"

#include "foundation/text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRV2_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QRV2_ASAN 1
#endif

#ifdef QRV2_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace qrv2 {

namespace cell_pool {

namespace {

constexpr std::size_t granule = 8;
constexpr std::size_t class_count = largest_cell / granule;
// Blocks are aligned to their size, so a cell finds its block by masking.
constexpr std::size_t block_bytes = 64 * 1024;
// Regions of blocks: a small first one (a small game or a test pays
// little), then larger ones (a large game takes few). Their pages fault in
// a block at a time (populate), not as huge pages: a huge page is resident
// whole from its first use, so a load's peak would hold up to 2 MB that no
// record uses, a large share of a game of a few megabytes.
constexpr std::size_t first_region = 256 * 1024;
constexpr std::size_t later_region = 2 * 1024 * 1024;

struct FreeCell {
    FreeCell* next;
};

struct SizeClass;

// The head of a block; its cells follow.
struct Block {
    SizeClass* owner;      // the size class of the thread that made the block
    FreeCell* free;        // cells given back, while some are still taken
    char* next;            // the untouched cells from here to end
    char* end;
    std::size_t live;      // cells taken and not given back
    Block* next_partial;   // in the owner's list of blocks with room
    Block* next_made;      // the thread's blocks, newest first, for taken_bytes
    bool listed;           // whether it is in that list
};

constexpr std::size_t head_bytes = (sizeof(Block) + 15) / 16 * 16;

// One size class of one thread: the block being filled and the other blocks
// that have cells to spare.
struct SizeClass {
    Block* current = nullptr;
    Block* partial = nullptr;
};

// The memory of one thread not yet given out: blocks of cells are carved
// from its bottom (staying aligned to their size), large blocks from its top.
struct Region {
    char* next = nullptr;
    char* end = nullptr;
};

// The large blocks of one size given back on one thread; made on the first
// give of the size and kept, in a cell of its own.
struct LargeClass {
    std::size_t bytes;
    FreeCell* free;
    LargeClass* next;
};

thread_local SizeClass classes[class_count];
thread_local Region region;
thread_local LargeClass* large_classes = nullptr;
// Counted here rather than at every take: a sum over the blocks' cells in
// use costs taken_bytes a walk, not the common take an addition.
thread_local Block* blocks_made = nullptr;
thread_local std::size_t large_taken = 0;  // bytes of large blocks out

// Every region of every thread stays for the whole program: cells of a
// thread that has ended still belong to something.
std::mutex regions_mutex;
std::size_t reserved = 0;

inline std::size_t class_of(std::size_t size) { return size ? (size - 1) / granule : 0; }
inline std::size_t cell_bytes(std::size_t size) { return (class_of(size) + 1) * granule; }
inline std::size_t large_bytes(std::size_t size) { return (size + 15) / 16 * 16; }
inline Block* block_of(void* cell)
{
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(cell) & ~(block_bytes - 1));
}

void poison(void* p, std::size_t n)
{
#ifdef QRV2_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void unpoison(void* p, std::size_t n)
{
#ifdef QRV2_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

std::uintptr_t page_size()
{
    static const std::uintptr_t bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

// Hands the whole pages between from and to back to the system; the pages
// that they share with blocks in use keep their contents.
void release(char* from, char* to)
{
    const std::uintptr_t page = page_size();
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// Faults the pages of fresh memory in with one call: a page fault per 4 KiB,
// as a new heap takes them while a large game loads, costs more than the
// reading itself. Where the kernel cannot, they fault in as used.
void populate(void* memory, std::size_t bytes)
{
    const std::uintptr_t page = page_size();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = start & ~(page - 1);
    const std::uintptr_t last = (start + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

// Fresh pages from the system, aligned to align, a power of two: a request
// to the general allocator would write its header on a page of its own.
// Leak checkers see pointers held in them.
void* map_region(std::size_t bytes, std::size_t align)
{
    void* mapped =
        mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(start) + align - 1) & ~(align - 1);
    char* aligned = reinterpret_cast<char*>(at);
    if (aligned != start) munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t after = static_cast<std::size_t>(start + bytes + align - (aligned + bytes));
    if (after) munmap(aligned + bytes, after);
#ifdef QRV2_ASAN
    __lsan_register_root_region(aligned, bytes);
#endif
    return aligned;
}

// A new region for the thread. What the old one had left between its blocks
// and its large blocks, less than a block, stays.
void new_region()
{
    std::lock_guard<std::mutex> lock(regions_mutex);
    const std::size_t bytes = reserved ? later_region : first_region;
    void* memory = map_region(bytes, bytes == later_region ? later_region : block_bytes);
    // Where the system makes huge pages unasked, an aligned region would be one.
    if (bytes == later_region) madvise(memory, bytes, MADV_NOHUGEPAGE);
    reserved += bytes;
    region.next = static_cast<char*>(memory);
    region.end = region.next + bytes;
}

Block* new_block(SizeClass& owner, std::size_t cell)
{
    if (static_cast<std::size_t>(region.end - region.next) < block_bytes) new_region();
    Block* block = reinterpret_cast<Block*>(region.next);
    region.next += block_bytes;
    populate(block, block_bytes);
    char* cells = reinterpret_cast<char*>(block) + head_bytes;
    *block = Block{&owner, nullptr, cells, cells + (block_bytes - head_bytes) / cell * cell, 0,
                   nullptr, blocks_made, false};
    blocks_made = block;
    // Untaken cells stay poisoned, as given-back ones are.
    poison(cells, block_bytes - head_bytes);
    return block;
}

// The block to take from once the current one is full: one with cells to
// spare, else a new one.
Block* next_block(SizeClass& c, std::size_t cell)
{
    while (Block* block = c.partial) {
        c.partial = block->next_partial;
        block->listed = false;
        if (block->free || block->next < block->end) return block;
    }
    return new_block(c, cell);
}

LargeClass* large_class(std::size_t bytes)
{
    for (LargeClass* c = large_classes; c; c = c->next)
        if (c->bytes == bytes) return c;
    return nullptr;
}

__attribute__((noinline)) void* take_large(std::size_t size)
{
    const std::size_t bytes = large_bytes(size);
    large_taken += bytes;
    if (LargeClass* c = large_class(bytes)) {
        if (FreeCell* f = c->free) {
            unpoison(f, bytes);
            c->free = f->next;
            return f;
        }
    }
    if (static_cast<std::size_t>(region.end - region.next) < bytes) new_region();
    region.end -= bytes;
    populate(region.end, bytes);
    return region.end;
}

void give_large(void* block, std::size_t size)
{
    const std::size_t bytes = large_bytes(size);
    LargeClass* c = large_class(bytes);
    if (!c) {
        c = static_cast<LargeClass*>(take(sizeof(LargeClass)));
        *c = LargeClass{bytes, nullptr, large_classes};
        large_classes = c;
    }
    FreeCell* f = static_cast<FreeCell*>(block);
    f->next = c->free;
    c->free = f;
    poison(block, bytes);
    large_taken -= bytes;
}

inline void* take_from(Block* block, std::size_t cell)
{
    void* result;
    if (FreeCell* f = block->free) {
        unpoison(f, cell);
        block->free = f->next;
        result = f;
    } else {
        result = block->next;
        block->next += cell;
        unpoison(result, cell);
    }
    ++block->live;
    return result;
}

// The rare paths of take, out of line so that its common path, a pointer
// move per record of a load, saves no registers for them.
__attribute__((noinline)) void* take_from_next_block(SizeClass& c, std::size_t cell)
{
    c.current = next_block(c, cell);
    return take_from(c.current, cell);
}

}  // namespace

void* take(std::size_t size)
{
    if (size > largest_cell) return size > largest_block ? ::operator new(size) : take_large(size);
    SizeClass& c = classes[class_of(size)];
    const std::size_t cell = cell_bytes(size);
    Block* block = c.current;
    if (!block || (!block->free && block->next == block->end)) return take_from_next_block(c, cell);
    return take_from(block, cell);
}

void give(void* cell, std::size_t size)
{
    if (!cell) return;
    if (size > largest_block) {
        ::operator delete(cell);
        return;
    }
    if (size > largest_cell) {
        give_large(cell, size);
        return;
    }
    SizeClass& c = classes[class_of(size)];
    Block* block = block_of(cell);
    if (block->owner != &c) return;
    const std::size_t bytes = cell_bytes(size);
    if (--block->live == 0) {
        // All back: fill it again from the start, in address order, rather
        // than through a free list of scattered cells.
        block->free = nullptr;
        block->next = reinterpret_cast<char*>(block) + head_bytes;
        poison(cell, bytes);
    } else {
        FreeCell* f = static_cast<FreeCell*>(cell);
        f->next = block->free;
        block->free = f;
        poison(cell, bytes);
    }
    if (block != c.current && !block->listed) {
        block->listed = true;
        block->next_partial = c.partial;
        c.partial = block;
    }
}

void release_unused() { release(region.next, region.end); }

#ifdef QRV2_ASAN
char* take_text(const char* text) { return copy_text(text); }
void give_text(char* text) { free_text(text); }
#else
char* take_text(const char* text)
{
    if (!text) return nullptr;
    const std::size_t bytes = std::strlen(text) + 1;
    // A long text of its own length would make a large block of a size
    // that may never come again.
    if (bytes > largest_cell) return copy_text(text);
    char* copy = static_cast<char*>(take(bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}

void give_text(char* text)
{
    if (!text) return;
    const std::size_t bytes = std::strlen(text) + 1;
    if (bytes > largest_cell) free_text(text);
    else give(text, bytes);
}
#endif

std::size_t taken_bytes()
{
    std::size_t bytes = large_taken;
    for (const Block* block = blocks_made; block; block = block->next_made)
        bytes += block->live * (std::size_t(block->owner - classes) + 1) * granule;
    return bytes;
}

std::size_t reserved_bytes()
{
    std::lock_guard<std::mutex> lock(regions_mutex);
    return reserved;
}

}  // namespace cell_pool

#ifdef QRV2_ASAN
void* PoolAllocated::operator new(std::size_t size) { return ::operator new(size); }
void PoolAllocated::operator delete(void* cell, std::size_t size) {
    (void)size;
    ::operator delete(cell);
}
#else
void* PoolAllocated::operator new(std::size_t size) { return cell_pool::take(size); }
void PoolAllocated::operator delete(void* cell, std::size_t size) { cell_pool::give(cell, size); }
#endif

}  // namespace qrv2
