/*
 * Checks the intrusive List<T>: when it deletes items and when it only drops its nodes, deep and
 * shallow copying, moving, the cursor through every kind of removal, lookups, and sorting. Tracked
 * items append their id to a vector that the ListTest fixture installs in SetUp and clears in
 * TearDown, so each test can compare the exact order of deletions. Lists that hold stack objects
 * are made non-owning, and are guarded by Emptied so their items are popped before the list is
 * destroyed. The ids helper walks a copy of a list, which is a view, to read the order of its
 * items.
 */
#include "foundation/List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// An item that logs its deletions, so a test can prove who frees what.
struct Tracked {
    // Shared by every Tracked; while it is null, deletions are not recorded, as for objects
    // destroyed outside a test.
    static std::vector<int>* deleted;
    int id;
    int key = 0;
    explicit Tracked(int i, int k = 0) : id(i), key(k) {}
    // Adding 1000 to the id marks a copy, so a deep copy shows up as 1001, 1002, … in the ids.
    Tracked(const Tracked& other) : id(other.id + 1000), key(other.key) {}
    ~Tracked()
    {
        if (deleted) deleted->push_back(id);
    }
};
std::vector<int>* Tracked::deleted = nullptr;

class ListTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::deleted = &deletions; }
    void TearDown() override { Tracked::deleted = nullptr; }
    std::vector<int> deletions;
};

// Lists whose items belong elsewhere are emptied with pop_front before they go.
struct Emptied {
    List<Tracked>& list;
    ~Emptied()
    {
        while (!list.is_empty()) list.pop_front();
    }
};

// The by-value parameter is built by List's copy constructor, which makes a non-owning view, so
// the walk frees nothing and leaves the original's cursor where it was, which later checks of
// cursor() rely on.
std::vector<int> ids(List<Tracked> list)
{
    std::vector<int> out;
    Tracked* item;
    list.rewind();
    while (list.next_item(&item)) out.push_back(item->id);
    return out;
}

// A game holds a list for every placement and thirty-three for every room,
// most of them empty: a list stays one word.
static_assert(sizeof(List<Tracked>) == sizeof(void*), "a list is one word");

TEST_F(ListTest, owning_list_deletes_every_item_once_first_to_last)
{
    {
        List<Tracked> list;
        for (int i = 1; i <= 3; ++i) list.append(new Tracked(i));
    }
    // Destroying an owning list deletes its items from first to last.
    EXPECT_EQ(deletions, (std::vector<int>{1, 2, 3}));

    List<Tracked> list;
    list.append(new Tracked(4));
    list.clear();
    EXPECT_EQ(deletions, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(list.is_empty());
    EXPECT_TRUE(list.owns());
}

TEST_F(ListTest, views_and_removals_never_delete)
{
    Tracked a(1), b(2), c(3), d(4);
    {
        List<Tracked> owner;
        owner.append(&a);
        owner.append(&b);
        owner.append(&c);
        owner.append(&d);
        {
            List<Tracked> view(owner);
            EXPECT_FALSE(view.owns());
            List<Tracked> other;
            other.shallow_copy(owner);
            // A list filled by shallow_copy and then cleared must leave owner's items alive and in
            // place.
            other.clear();
            EXPECT_EQ(ids(owner), (std::vector<int>{1, 2, 3, 4}));
            // Lists of items kept elsewhere free their own nodes only (the
            // leak checker sees the nodes).
            List<Tracked> refs{not_owning};
            EXPECT_FALSE(refs.owns());
            refs.append(&a);
            refs.append(&c);
            List<Tracked> cleared{not_owning};
            cleared.append(&b);
            cleared.clear();
            EXPECT_TRUE(cleared.is_empty());
            List<Tracked> kept;
            kept.append(&d);
            // Turns a default owning list into one that frees its node only, so the stack object d
            // is not deleted.
            kept.own_nodes_only();
        }
        EXPECT_EQ(owner.pop_front(), &a);
        EXPECT_EQ(owner.pop_back(), &d);
        // Only b and c are left after the two pops, so index 1 is c.
        EXPECT_TRUE(owner.remove_at(1));
        EXPECT_TRUE(owner.remove_item(&b));
        EXPECT_FALSE(owner.remove_item(&b));
        EXPECT_TRUE(owner.is_empty());
    }
    EXPECT_TRUE(deletions.empty());
}

TEST_F(ListTest, assign_deep_copies_and_puts_the_cursor_first)
{
    List<Tracked> source;
    for (int i = 1; i <= 3; ++i) source.append(new Tracked(i));
    source.seek(2);

    List<Tracked> copy;
    copy.append(new Tracked(9));
    copy.disown();
    copy.own();
    copy.assign(source);
    // Disowning and then owning again restores ownership, so assign deletes the 9 already held
    // before copying.
    EXPECT_EQ(deletions, (std::vector<int>{9}));
    EXPECT_TRUE(copy.owns());
    EXPECT_EQ(ids(copy), (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(copy.cursor(), copy.first());
    EXPECT_EQ(source.current()->id, 3);  // the source's cursor stays put

    List<Tracked> empty_source, empty_copy;
    empty_copy.assign(empty_source);
    EXPECT_TRUE(empty_copy.is_empty());
    EXPECT_TRUE(empty_copy.at_end());

    copy.append_copies(source);
    EXPECT_EQ(copy.length(), 6);
    // append_copies adds copies 1001 to 1003 behind the first three, so index 5 is the copy of
    // item 3.
    EXPECT_EQ(copy.get(5)->id, 1003);
}

TEST_F(ListTest, a_chain_moves_between_lists_without_copying)
{
    List<Tracked>* giver = new List<Tracked>;
    giver->append(new Tracked(1));
    List<Tracked> receiver;
    receiver.shallow_copy(*giver);
    // giver gives up ownership before it is deleted, so deleting it frees only its own nodes;
    // receiver then owns item 1.
    giver->disown();
    receiver.own();
    delete giver;
    EXPECT_TRUE(deletions.empty());
    EXPECT_EQ(ids(receiver), (std::vector<int>{1}));
}

// Two lists and two return paths, so the result is moved out, not elided.
List<Tracked> one_of_two(bool first)
{
    List<Tracked> a, b;
    a.append(new Tracked(1));
    a.append(new Tracked(2));
    a.seek(1);
    b.append(new Tracked(3));
    // Whichever list is returned, the other is destroyed here, and as it owns its items they are
    // deleted.
    if (first) return a;
    return b;
}

TEST_F(ListTest, moving_an_owning_list_moves_its_chain_and_ownership)
{
    {
        List<Tracked> got = one_of_two(true);
        EXPECT_EQ(deletions, (std::vector<int>{3}));
        EXPECT_TRUE(got.owns());
        EXPECT_EQ(got.current()->id, 2);  // the cursor comes along
        EXPECT_EQ(ids(got), (std::vector<int>{1, 2}));

        List<Tracked> moved(std::move(got));
        EXPECT_TRUE(got.is_empty());
        EXPECT_TRUE(got.at_end());
        EXPECT_EQ(got.last(), nullptr);
        EXPECT_TRUE(got.owns());
        got.append(new Tracked(4));  // the emptied list is usable as a new one

        // Assigning deletes what the target owned and takes the chain.
        List<Tracked> target = one_of_two(false);
        target = std::move(moved);
        // 3 from the first call's unused list, 1 and 2 from the second call's unused list, then
        // the 3 that target owned before the move.
        EXPECT_EQ(deletions, (std::vector<int>{3, 1, 2, 3}));
        EXPECT_EQ(ids(target), (std::vector<int>{1, 2}));
        EXPECT_TRUE(moved.is_empty());
        List<Tracked>& same = target;
        target = std::move(same);
        EXPECT_EQ(ids(target), (std::vector<int>{1, 2}));
    }
    // Locals die in reverse order: target frees 1 and 2, moved is empty, and got frees the 4
    // appended after it was emptied.
    EXPECT_EQ(deletions, (std::vector<int>{3, 1, 2, 3, 1, 2, 4}));

    // A moved view stays a view.
    Tracked kept(7);
    List<Tracked> owner;
    Emptied guard{owner};
    owner.append(&kept);
    {
        List<Tracked> view(owner);
        List<Tracked> moved_view(std::move(view));
        EXPECT_FALSE(moved_view.owns());
        EXPECT_EQ(ids(moved_view), (std::vector<int>{7}));
    }
    EXPECT_EQ(ids(owner), (std::vector<int>{7}));
}

TEST_F(ListTest, a_growing_vector_of_owning_lists_frees_each_item_once)
{
    std::vector<int> all;
    {
        std::vector<List<Tracked>> lists;
        for (int i = 0; i < 40; ++i) {
            // Growth moves the lists already in the vector, and no move may delete or duplicate an
            // item.
            lists.emplace_back();
            lists.back().append(new Tracked(i));
            lists.back().append(new Tracked(100 + i));
            all.push_back(i);
            all.push_back(100 + i);
        }
        EXPECT_TRUE(deletions.empty());
        for (int i = 0; i < 40; ++i) EXPECT_EQ(ids(lists[i]), (std::vector<int>{i, 100 + i}));
    }
    std::sort(deletions.begin(), deletions.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(deletions, all);
}

TEST_F(ListTest, new_list_is_empty_and_at_the_end)
{
    List<Tracked> list;
    Tracked marker(7);
    Tracked* out = &marker;
    EXPECT_TRUE(list.is_empty());
    EXPECT_TRUE(list.at_end());
    EXPECT_FALSE(list.next_item(&out));
    // A failed next_item leaves the out-parameter untouched.
    EXPECT_EQ(out, &marker);
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.pop_front(), nullptr);
    EXPECT_EQ(list.pop_back(), nullptr);
    EXPECT_FALSE(list.remove_at(0));
}

TEST_F(ListTest, pop_front_keeps_first_and_last_consistent)
{
    Tracked a(1), b(2), c(3);
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    list.append(&a);
    list.pop_front();
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.cursor(), nullptr);
    list.append(&b);
    // After the list was emptied by pop_front, the next append must become both first and last.
    EXPECT_EQ(list.first(), list.last());

    list.append(&c);
    list.to_last();
    list.pop_front();
    // The cursor stays on c when the node in front of it is removed.
    EXPECT_EQ(list.current(), &c);
    list.append(&a);
    EXPECT_EQ(ids(list), (std::vector<int>{3, 1}));
}

TEST_F(ListTest, cursor_follows_removals)
{
    Tracked a(1), b(2), c(3), d(4);
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    for (Tracked* t : {&a, &b, &c, &d}) list.append(t);

    // Removing the item just handed out lets the walk go on.
    std::vector<int> seen;
    Tracked* item;
    list.rewind();
    while (list.next_item(&item)) {
        seen.push_back(item->id);
        // Removing the current item during the walk must not skip or repeat the rest.
        if (item->id == 2) list.remove_item(item);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 4}));

    // A cursor on a removed node moves to its successor.
    list.seek(1);
    list.remove_at(1);
    EXPECT_EQ(list.current(), &d);

    // pop_back with the cursor on the last node moves it to the new last.
    list.to_last();
    list.pop_back();
    EXPECT_EQ(list.current(), &a);
    list.pop_back();
    EXPECT_TRUE(list.at_end());
    EXPECT_TRUE(list.is_empty());

    list.append(&a);
    list.remove_at(0);
    // If last were left pointing at the freed node, the next append or to_last would use it.
    EXPECT_EQ(list.last(), nullptr);
    list.to_last();
    EXPECT_TRUE(list.at_end());

    list.append(&a);
    list.remove_item(&a);
    EXPECT_EQ(list.last(), nullptr);
}

TEST_F(ListTest, removing_the_last_item_moves_the_end_back)
{
    Tracked items[] = {Tracked(1), Tracked(2), Tracked(3)};
    Tracked added(4);
    struct Case {
        const char* name;
        void (*remove)(List<Tracked>&, Tracked*);
    } cases[] = {
        {"pop_back", [](List<Tracked>& list, Tracked*) { list.pop_back(); }},
        {"remove_at", [](List<Tracked>& list, Tracked*) { list.remove_at(list.length() - 1); }},
        {"remove_item", [](List<Tracked>& list, Tracked* last) { list.remove_item(last); }},
    };
    for (const Case& c : cases) {
        for (int count : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(count));
            List<Tracked> list;
            Emptied guard{list};
            list.disown();
            for (int i = 0; i < count; ++i) list.append(&items[i]);
            c.remove(list, &items[count - 1]);
            ASSERT_NE(list.last(), nullptr);
            // Each removal path must move last back to the node before, so the following append
            // links after the right item.
            EXPECT_EQ(list.last()->item(), &items[count - 2]);
            list.append(&added);
            EXPECT_EQ(list.last()->item(), &added);
            EXPECT_EQ(ids(list),
                      count == 2 ? (std::vector<int>{1, 4}) : (std::vector<int>{1, 2, 4}));
        }
    }
}

TEST_F(ListTest, lookups_answer_their_misses)
{
    Tracked a(1), b(2);
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    list.append(&a);
    list.append(&b);
    list.append(&a);

    struct Case {
        int index;
        Tracked* expected;
    } cases[] = {{-1, &a}, {0, &a}, {1, &b}, {2, &a}, {3, nullptr}, {100, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A negative index is read as the first item, and any index from the length up gives null.
        EXPECT_EQ(list.get(c.index), c.expected);
    }
    // a occurs twice; the index of its first occurrence is returned.
    EXPECT_EQ(list.index_of(&a), 0);
    Tracked absent(3);
    EXPECT_EQ(list.index_of(&absent), -1);
    EXPECT_FALSE(list.contains(&absent));
    EXPECT_TRUE(list.contains(&b));
    list.seek(3);
    EXPECT_TRUE(list.at_end());
    // Seeking below 0 lands on the first node, just as a seek at or past the length lands at the
    // end.
    list.seek(-4);
    EXPECT_EQ(list.cursor(), list.first());
    list.advance();
    list.replace_current(&absent);
    EXPECT_EQ(list.get(1), &absent);
}

TEST_F(ListTest, prepend_and_appending_through_a_stale_view)
{
    Tracked a(1), b(2), c(3), d(4);
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    list.prepend(&a);
    EXPECT_EQ(list.first(), list.last());
    // Prepending into an empty list leaves the cursor at the end, not on the new node.
    EXPECT_TRUE(list.at_end());

    List<Tracked> view(list);
    list.append(&b);
    list.append(&c);
    // The view was taken when the list had one node; its append still lands behind c, at the real
    // end of the shared chain.
    view.append(&d);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ListTest, sync_cursor_matches_the_other_position)
{
    Tracked items[4] = {Tracked(1), Tracked(2), Tracked(3), Tracked(4)};
    List<Tracked> a, b;
    Emptied guard_a{a}, guard_b{b};
    a.disown();
    b.disown();
    for (Tracked& t : items) {
        a.append(&t);
        b.append(&t);
    }
    a.seek(2);
    // The cursor moves to the same index as a's, and a position past the end carries over as the
    // end.
    b.sync_cursor(a);
    EXPECT_EQ(b.current(), &items[2]);
    a.seek(4);
    b.sync_cursor(a);
    EXPECT_TRUE(b.at_end());
}

TEST_F(ListTest, the_cursor_steps_back_and_knows_both_ends_without_wrapping)
{
    Tracked items[3] = {Tracked(1), Tracked(2), Tracked(3)};
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    EXPECT_FALSE(list.at_first());  // empty: at no node
    EXPECT_FALSE(list.at_last());
    for (Tracked& t : items) list.append(&t);

    list.to_last();
    EXPECT_TRUE(list.at_last());
    list.step_back();
    EXPECT_EQ(list.current(), &items[1]);
    EXPECT_FALSE(list.at_first() || list.at_last());
    list.step_back();
    EXPECT_TRUE(list.at_first());
    list.step_back();  // stays on the first
    EXPECT_EQ(list.current(), &items[0]);
    list.seek(3);      // past the end: neither end, and no step back
    list.step_back();
    EXPECT_TRUE(list.at_end());
    EXPECT_FALSE(list.at_last());
}

// Returns true when the earlier item may stay first; as equal keys return true, their order is
// kept.
bool by_key(Tracked* earlier, Tracked* later) { return earlier->key <= later->key; }

TEST_F(ListTest, sort_is_stable_and_keeps_nodes_in_place)
{
    Tracked items[] = {Tracked(1, 3), Tracked(2, 1), Tracked(3, 3), Tracked(4, 1), Tracked(5, 2)};
    List<Tracked> list;
    Emptied guard{list};
    list.disown();
    for (Tracked& t : items) list.append(&t);
    list.seek(1);
    auto* cursor = list.cursor();
    auto* last = list.last();
    list.sort(by_key);
    // Keys 3, 1, 3, 1, 2 sort to 1, 1, 2, 3, 3, and equal keys keep their order: ids 2, 4, 5, 1,
    // 3.
    EXPECT_EQ(ids(list), (std::vector<int>{2, 4, 5, 1, 3}));
    EXPECT_EQ(list.cursor(), cursor);
    // The last node is the same object although it now holds item 3, so sorting moves items among
    // the nodes rather than relinking them.
    EXPECT_EQ(list.last(), last);

    List<Tracked> empty;
    empty.sort(by_key);
    EXPECT_TRUE(empty.is_empty());
}

TEST(ListOfTexts, owning_list_frees_texts_as_arrays)
{
    List<char> texts;
    for (const char* t : {"one", "two"}) {
        // Four bytes hold the three letters and the terminating zero.
        char* copy = new char[4];
        std::copy(t, t + 4, copy);
        texts.append(copy);
    }
    EXPECT_STREQ(texts.get(1), "two");
    // The sanitizer reports a mismatched delete if the list frees them wrongly.
}

TEST(ListOfLists, heap_lists_are_deleted_whole)
{
    auto* numbers = new List<int>;
    numbers->prepend(new int(2));
    // Prepending reverses the order, so index 0 holds 1; the outer owning list later deletes the
    // inner list, which deletes both ints.
    numbers->prepend(new int(1));
    List<List<int>> lists;
    lists.append(numbers);
    EXPECT_EQ(*lists.get(0)->get(0), 1);
}

}  // namespace
}  // namespace qrv2
