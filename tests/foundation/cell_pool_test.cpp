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
