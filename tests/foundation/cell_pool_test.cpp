#include "foundation/cell_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qrv2 {
namespace {

std::uintptr_t address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(CellPool, cells_are_distinct_aligned_and_whole_for_every_size)
{
    for (std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{72}, std::size_t{80},
                             cell_pool::largest_cell, cell_pool::largest_cell + 1}) {
        SCOPED_TRACE(size);
        std::vector<char*> cells;
        for (int i = 0; i < 5000; ++i) {
            char* cell = static_cast<char*>(cell_pool::take(size));
            ASSERT_EQ(address(cell) % 8, 0u);
            std::memset(cell, i & 0xFF, size);
            cells.push_back(cell);
        }
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(cells[i][size - 1], static_cast<char>(i & 0xFF)) << i;
        std::vector<char*> sorted = cells;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], long(size));
        for (char* cell : cells) cell_pool::give(cell, size);
    }
    cell_pool::give(nullptr, 16);
}

// What benchmarks weigh records by: every cell and large block out, at the
// size it takes of the pool; none of what the general allocator serves.
TEST(CellPool, taken_bytes_count_what_is_out_at_its_rounded_size)
{
    struct Case {
        std::size_t size;
        std::size_t counted;
    };
    const Case cases[] = {{1, 8},       {60, 64},     {640, 640}, {641, 656},
                          {cell_pool::largest_block, cell_pool::largest_block},
                          {cell_pool::largest_block + 1, 0}};
    // The first give of a large size keeps a record of its own for it.
    for (const Case& c : cases) cell_pool::give(cell_pool::take(c.size), c.size);
    const std::size_t before = cell_pool::taken_bytes();
    std::vector<std::pair<void*, std::size_t>> out;
    std::size_t expected = 0;
    for (const Case& c : cases)
        for (int i = 0; i < 3000; ++i) {
            out.push_back({cell_pool::take(c.size), c.size});
            expected += c.counted;
            if (c.size > cell_pool::largest_cell && i == 3) break;  // large ones are few
        }
    EXPECT_EQ(cell_pool::taken_bytes() - before, expected);
    for (size_t i = 0; i < out.size(); i += 2) {
        cell_pool::give(out[i].first, out[i].second);
        for (const Case& c : cases)
            if (c.size == out[i].second) expected -= c.counted;
    }
    EXPECT_EQ(cell_pool::taken_bytes() - before, expected);
    for (size_t i = 1; i < out.size(); i += 2) cell_pool::give(out[i].first, out[i].second);
    EXPECT_EQ(cell_pool::taken_bytes(), before);
}

// A game deleted whole leaves its blocks empty: the next game's records are
// taken from their starts again, in address order, and no new block is made.
TEST(CellPool, a_block_given_back_whole_is_filled_again_from_its_start)
{
    constexpr std::size_t size = 56;
    std::vector<void*> first;
    for (int i = 0; i < 3000; ++i) first.push_back(cell_pool::take(size));
    const std::size_t reserved = cell_pool::reserved_bytes();
    for (void* cell : first) cell_pool::give(cell, size);
    std::vector<void*> second;
    for (int i = 0; i < 3000; ++i) second.push_back(cell_pool::take(size));
    EXPECT_EQ(cell_pool::reserved_bytes(), reserved);
    // The same blocks (64 KiB, aligned to their size) serve both rounds.
    auto blocks = [](const std::vector<void*>& cells) {
        std::set<std::uintptr_t> out;
        for (void* cell : cells) out.insert(address(cell) >> 16);
        return out;
    };
    EXPECT_EQ(blocks(first), blocks(second));
    int ascending = 0;
    for (size_t i = 1; i < second.size(); ++i) ascending += address(second[i]) > address(second[i - 1]);
    EXPECT_GT(ascending, 2900);
    for (void* cell : second) cell_pool::give(cell, size);
}

// After a load the unused rest of the region goes back to the system: the
// records already taken keep their contents, and blocks made later in the
// released pages serve whole cells.
TEST(CellPool, releasing_the_unused_pages_keeps_records_and_serves_new_ones)
{
    constexpr std::size_t size = 48;
    std::vector<unsigned char*> cells;
    auto fill = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto* cell = static_cast<unsigned char*>(cell_pool::take(size));
            std::memset(cell, static_cast<int>(cells.size() & 0xFF), size);
            cells.push_back(cell);
        }
    };
    fill(3000);
    cell_pool::release_unused();
    fill(1500);
    for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_EQ(cells[i][0], static_cast<unsigned char>(i & 0xFF)) << i;
        ASSERT_EQ(cells[i][size - 1], static_cast<unsigned char>(i & 0xFF)) << i;
    }
    for (unsigned char* cell : cells) cell_pool::give(cell, size);
}

// Large blocks come from the top of the same regions whose bottoms hold
// blocks of cells, and what the newest region has left between them goes
// back to the system when a load ends: none of this may take a byte of a
// block in use. Sizes: just past a cell, a running character's block of
// one part (23 animations), an object type's (368), the largest.
TEST(CellPool, large_blocks_and_cells_share_regions_without_overlap)
{
    constexpr std::size_t cell = 48;
    const std::size_t sizes[] = {cell_pool::largest_cell + 1, 2024, 32384,
                                 cell_pool::largest_block};
    struct Taken {
        unsigned char* memory;
        std::size_t size;
    };
    std::vector<Taken> taken;
    auto take = [&](std::size_t size) {
        auto* memory = static_cast<unsigned char*>(cell_pool::take(size));
        ASSERT_EQ(address(memory) % (size > cell_pool::largest_cell ? 16 : 8), 0u);
        std::memset(memory, static_cast<int>(taken.size() % 251), size);
        taken.push_back({memory, size});
    };
    // Enough for several regions, a load's release in the middle.
    for (int round = 0; round < 400; ++round) {
        for (int i = 0; i < 40; ++i) take(cell);
        take(sizes[round % 4]);
        if (round == 150) cell_pool::release_unused();
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const auto fill = static_cast<unsigned char>(i % 251);
        ASSERT_EQ(taken[i].memory[0], fill) << i;
        ASSERT_EQ(taken[i].memory[taken[i].size / 2], fill) << i;
        ASSERT_EQ(taken[i].memory[taken[i].size - 1], fill) << i;
    }
    std::vector<Taken> sorted = taken;
    std::sort(sorted.begin(), sorted.end(),
              [](const Taken& a, const Taken& b) { return a.memory < b.memory; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i].memory - sorted[i - 1].memory, long(sorted[i - 1].size)) << i;
    for (const Taken& t : taken) cell_pool::give(t.memory, t.size);
}

// A large block has no slack: an object type's built-in animations, some 32
// KiB, cost their own size, not a 64 KiB block of cells each. One given back
// serves the next request of its size, and only of its size.
TEST(CellPool, large_blocks_cost_their_size_and_are_reused_by_the_same_size)
{
    constexpr std::size_t size = 32384;
    constexpr int count = 128;
    const std::size_t before = cell_pool::reserved_bytes();
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i) blocks.push_back(cell_pool::take(size));
    // At most one region more than their bytes: the one they started in.
    EXPECT_LE(cell_pool::reserved_bytes() - before, count * size + 2 * 1024 * 1024);

    void* freed = blocks.back();
    blocks.pop_back();
    cell_pool::give(freed, size);
    void* other = cell_pool::take(size + 16);
    EXPECT_NE(other, freed);
    void* again = cell_pool::take(size);
    EXPECT_EQ(again, freed);
    cell_pool::give(other, size + 16);
    blocks.push_back(again);
    for (void* block : blocks) cell_pool::give(block, size);
    EXPECT_EQ(cell_pool::take(size - 8), blocks.back()) << "sizes that round alike share blocks";
    cell_pool::give(blocks.back(), size - 8);
}

// Past the largest block the general allocator serves, and takes it back.
TEST(CellPool, requests_past_the_largest_block_are_whole)
{
    const std::size_t size = cell_pool::largest_block + 1;
    auto* memory = static_cast<unsigned char*>(cell_pool::take(size));
    std::memset(memory, 7, size);
    EXPECT_EQ(memory[size - 1], 7);
    cell_pool::give(memory, size);
}

TEST(CellPool, texts_of_every_length_are_copied_whole)
{
    EXPECT_EQ(cell_pool::take_text(nullptr), nullptr);
    cell_pool::give_text(nullptr);
    std::vector<char*> copies;
    std::vector<std::string> texts;
    for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{8},
                               cell_pool::largest_cell - 1, cell_pool::largest_cell, 2 * cell_pool::largest_cell}) {
        texts.push_back(std::string(length, 'a'));
        for (std::size_t i = 0; i < length; ++i) texts.back()[i] = static_cast<char>('a' + i % 26);
        copies.push_back(cell_pool::take_text(texts.back().c_str()));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].size());
        EXPECT_NE(copies[i], texts[i].c_str());
        EXPECT_EQ(std::string(copies[i]), texts[i]);
        cell_pool::give_text(copies[i]);
    }
}

TEST(CellPool, a_cell_given_back_is_taken_again_before_new_ones)
{
    constexpr std::size_t size = 24;
    void* kept = cell_pool::take(size);
    void* freed = cell_pool::take(size);
    cell_pool::give(freed, size);
    EXPECT_EQ(cell_pool::take(size), freed);
    cell_pool::give(freed, size);
    cell_pool::give(kept, size);
}

// Another thread never hands a cell of this thread's blocks to its own
// records, nor this thread one that it gave back.
TEST(CellPool, a_cell_given_back_on_another_thread_is_not_reused)
{
    constexpr std::size_t size = 40;
    void* kept = cell_pool::take(size);
    void* moved = cell_pool::take(size);
    void* taken_there = nullptr;
    std::thread([&] {
        cell_pool::give(moved, size);
        taken_there = cell_pool::take(size);
        cell_pool::give(taken_there, size);
    }).join();
    EXPECT_NE(taken_there, moved);
    void* taken_here = cell_pool::take(size);
    EXPECT_NE(taken_here, moved);
    cell_pool::give(taken_here, size);
    cell_pool::give(kept, size);
}

}  // namespace
}  // namespace qrv2
