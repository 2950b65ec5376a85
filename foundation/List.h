// The one container of the system: a singly linked list of item pointers with
// a built-in cursor and a flag saying whether the list owns (deletes) its items.
#pragma once

#include "foundation/cell_pool.h"

#include <cstdint>

namespace qrv2 {

// How an owning list frees an item. Items made with `new` are deleted through
// their destructor; texts are character arrays made with `new[]`. A new item
// type needs a specialisation here only when it is not freed with `delete`.
template <class T>
struct ListItemTraits {
    static void destroy(T* item) { delete item; }
};

template <>
struct ListItemTraits<char> {
    static void destroy(char* item) { delete[] item; }
};

// One link of a chain. Deleting a node deletes its item (unless detached) and
// then the rest of the chain after it. Nodes live in pool cells: a large game
// holds them by the hundred thousand.
template <class T>
class ListNode : public PoolAllocated {
public:
    ListNode(T* item, ListNode* next) : item_ptr(item), next_node(next) {}
    ~ListNode()
    {
        if (item_ptr) ListItemTraits<T>::destroy(item_ptr);
        // Iterative so that a long chain cannot exhaust the stack.
        ListNode* node = next_node;
        while (node) {
            ListNode* after = node->next_node;
            node->next_node = nullptr;
            delete node;
            node = after;
        }
    }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    T* item() const { return item_ptr; }
    ListNode* next() const { return next_node; }
    void set_item(T* item) { item_ptr = item; }
    void set_next(ListNode* next) { next_node = next; }

    // Hangs a new node after the end of the chain that starts here.
    void append(T* item)
    {
        ListNode* node = this;
        while (node->next_node) node = node->next_node;
        node->next_node = new ListNode(item, nullptr);
    }

private:
    T* item_ptr;
    ListNode* next_node;
};

// Marks a list made empty and not owning its items: `List<T> refs{not_owning};`
// holds pointers to items that belong elsewhere and frees only its nodes.
struct NotOwning {};
constexpr NotOwning not_owning{};

// A list of pointers to T. Owning lists delete their items when cleared or
// destroyed; copies are non-owning views of the same chain with their own
// cursor, which free nothing; moves hand the chain and its ownership on;
// `assign` and `append_copies` make deep copies.
// A list that does not own its items but made its own chain (not_owning,
// own_nodes_only) frees that chain when cleared or destroyed.
//
// The list itself is one word: its ends and cursor live in a small pool
// record that exists only while the list has nodes, and the two ownership
// flags in that word's low bits. A game holds far more lists than nodes
// (every placement has one for its variables, every room thirty-three),
// and most of them are empty.
template <class T>
class List {
public:
    using Node = ListNode<T>;

    // Construction, copying and destruction
    List() = default;
    explicit List(NotOwning) : bits(owns_nodes_bit) {}
    List(const List& other) : bits(0) { view(other.chain()); }
    List& operator=(const List&) = delete;
    // Moving hands the chain on with its cursor and its ownership, so that an
    // owning list returned from a function or kept in a growing std::vector
    // still frees its items exactly once; the moved-from list is left empty
    // and owning, as a new one. The source of a move assignment is never a
    // view of its target.
    List(List&& other) noexcept { take_chain(other); }
    List& operator=(List&& other) noexcept
    {
        if (this != &other) {
            clear();
            take_chain(other);
        }
        return *this;
    }
    ~List() { clear(); }

    void shallow_copy(const List& other)
    {
        Ends* old = chain();
        const Ends* source = other.chain();
        bits = 0;
        view(source);
        delete old;
    }
    void assign(List source)
    {
        clear();
        own();
        List walk(source);
        T* item;
        walk.rewind();
        while (walk.next_item(&item)) append(new T(*item));
        sync_cursor(source);
    }
    // disown gives up items and chain (another list took the chain over);
    // own takes both; own_nodes_only keeps the chain and leaves the items.
    void disown() { bits &= ~flag_bits; }
    void own() { bits |= flag_bits; }
    void own_nodes_only() { bits = (bits & ~owns_items_bit) | owns_nodes_bit; }
    bool owns() const { return bits & owns_items_bit; }
    void append_copies(List source)
    {
        T* item;
        source.rewind();
        while (source.next_item(&item)) append(new T(*item));
    }
    void sync_cursor(const List& other)
    {
        Node* cursor = first();
        for (Node* node = other.first(); node && node != other.cursor(); node = node->next())
            if (cursor) cursor = cursor->next();
        if (Ends* ends = chain()) ends->cursor_node = cursor;
    }

    // Iteration: rewind, then next_item until it answers false
    void rewind()
    {
        if (Ends* ends = chain()) ends->cursor_node = ends->first_node;
    }
    bool next_item(T** out)
    {
        Ends* ends = chain();
        if (!ends || !ends->cursor_node) return false;
        *out = ends->cursor_node->item();
        ends->cursor_node = ends->cursor_node->next();
        return true;
    }
    void advance()
    {
        Ends* ends = chain();
        if (ends && ends->cursor_node) ends->cursor_node = ends->cursor_node->next();
    }
    void seek(int n)
    {
        Ends* ends = chain();
        if (ends) ends->cursor_node = node_at(n);
    }
    void to_last()
    {
        if (Ends* ends = chain()) ends->cursor_node = ends->last_node;
    }
    // The cursor one node back, found by walking from the first node;
    // nothing at the first node or at the end.
    void step_back()
    {
        Ends* ends = chain();
        if (!ends || !ends->cursor_node || ends->cursor_node == ends->first_node) return;
        Node* before = ends->first_node;
        while (before->next() != ends->cursor_node) before = before->next();
        ends->cursor_node = before;
    }
    bool at_first() const { return cursor() && cursor() == first(); }
    bool at_last() const { return cursor() && cursor() == last(); }
    T* current() const { return cursor() ? cursor()->item() : nullptr; }
    void replace_current(T* item)
    {
        if (Node* node = cursor()) node->set_item(item);
    }
    bool at_end() const { return cursor() == nullptr; }
    bool is_empty() const { return first() == nullptr; }

    // Length and lookup, each walking from the first node
    int length() const
    {
        int n = 0;
        for (Node* node = first(); node; node = node->next()) ++n;
        return n;
    }
    T* get(int n) const
    {
        Node* node = node_at(n);
        return node ? node->item() : nullptr;
    }
    // Callers keep n below the length; out of range answers null all the same.
    T* at(int n) const { return get(n); }
    int index_of(const T* item) const
    {
        int i = 0;
        for (Node* node = first(); node; node = node->next(), ++i)
            if (node->item() == item) return i;
        return -1;
    }
    bool contains(const T* item) const { return index_of(item) >= 0; }

    // Insertion and removal; no removal deletes an item
    void prepend(T* item)
    {
        if (Ends* ends = chain()) {
            ends->first_node = new Node(item, ends->first_node);
            if (!ends->last_node) ends->last_node = ends->first_node;
        } else {
            start_chain(item);
        }
    }
    void append(T* item)
    {
        Ends* ends = chain();
        if (!ends) {
            start_chain(item);
            return;
        }
        ends->last_node->append(item);
        ends->last_node = ends->last_node->next();
    }
    T* pop_front()
    {
        Ends* ends = chain();
        if (!ends) return nullptr;
        Node* node = ends->first_node;
        ends->first_node = node->next();
        if (ends->cursor_node == node) ends->cursor_node = ends->first_node;
        if (ends->last_node == node) ends->last_node = nullptr;
        end_chain_if_empty();
        return free_node(node);
    }
    T* pop_back()
    {
        Ends* ends = chain();
        if (!ends) return nullptr;
        Node* before = nullptr;
        Node* node = ends->first_node;
        while (node->next()) {
            before = node;
            node = node->next();
        }
        if (!before) {
            ends->first_node = ends->last_node = ends->cursor_node = nullptr;
            end_chain_if_empty();
        } else {
            before->set_next(nullptr);
            ends->last_node = before;
            if (ends->cursor_node == node) ends->cursor_node = before;
        }
        return free_node(node);
    }
    bool remove_at(int n)
    {
        Node* before = nullptr;
        Node* node = first();
        for (int i = 0; i < n && node; ++i) {
            before = node;
            node = node->next();
        }
        if (!node) return false;
        unlink(before, node);
        return true;
    }
    bool remove_item(const T* item)
    {
        Node* before = nullptr;
        for (Node* node = first(); node; before = node, node = node->next()) {
            if (node->item() == item) {
                unlink(before, node);
                return true;
            }
        }
        return false;
    }
    void clear()
    {
        // Most lists of a game are empty (the tile banks): one test for them.
        if (!chain()) return;
        if (bits & flag_bits) {
            while (chain()) {
                T* item = pop_front();
                if (item && owns()) ListItemTraits<T>::destroy(item);
            }
        }
        delete chain();
        bits &= flag_bits;
    }

    // Stable bubble sort of the items; `in_order(a, b)` answers true when a
    // may stay ahead of b, equal keys included. Nodes keep their places.
    template <class Compare>
    void sort(Compare in_order)
    {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (Node* node = first(); node && node->next(); node = node->next()) {
                Node* later = node->next();
                if (!in_order(node->item(), later->item())) {
                    T* item = node->item();
                    node->set_item(later->item());
                    later->set_item(item);
                    swapped = true;
                }
            }
        }
    }

    // Read access to the chain, for tests and for walks that must not move
    // the cursor.
    Node* first() const { return chain() ? chain()->first_node : nullptr; }
    Node* last() const { return chain() ? chain()->last_node : nullptr; }
    Node* cursor() const { return chain() ? chain()->cursor_node : nullptr; }

private:
    // The ends and the cursor of a list with nodes.
    struct Ends : PoolAllocated {
        Ends(Node* first, Node* last, Node* cursor)
            : first_node(first), last_node(last), cursor_node(cursor)
        {
        }
        Node* first_node;
        Node* last_node;
        Node* cursor_node;  // null: at the end
    };
    static constexpr std::uintptr_t owns_items_bit = 1;
    static constexpr std::uintptr_t owns_nodes_bit = 2;  // clear for a view of another list's chain
    static constexpr std::uintptr_t flag_bits = owns_items_bit | owns_nodes_bit;
    static_assert(alignof(Ends) > flag_bits, "the flags need the low bits of the ends' address");

    Ends* chain() const { return reinterpret_cast<Ends*>(bits & ~flag_bits); }
    void set_chain(Ends* ends)
    {
        bits = (bits & flag_bits) | reinterpret_cast<std::uintptr_t>(ends);
    }
    // Made a view of the chain with these ends, or left empty.
    void view(const Ends* ends)
    {
        if (ends) set_chain(new Ends(ends->first_node, ends->last_node, ends->first_node));
    }
    // The first node of an empty list, with the cursor at the end.
    void start_chain(T* item)
    {
        Ends* ends = new Ends(nullptr, nullptr, nullptr);
        ends->first_node = ends->last_node = new Node(item, nullptr);
        set_chain(ends);
    }
    void end_chain_if_empty()
    {
        Ends* ends = chain();
        if (ends && !ends->first_node) {
            delete ends;
            bits &= flag_bits;
        }
    }
    void take_chain(List& other)
    {
        bits = other.bits;
        other.bits = flag_bits;
    }
    Node* node_at(int n) const
    {
        Node* node = first();
        for (int i = 0; i < n && node; ++i) node = node->next();
        return node;
    }
    T* free_node(Node* node)
    {
        T* item = node->item();
        node->set_item(nullptr);
        node->set_next(nullptr);
        delete node;
        return item;
    }
    void unlink(Node* before, Node* node)
    {
        Ends* ends = chain();
        if (!before) {
            ends->first_node = node->next();
            if (ends->cursor_node == node) ends->cursor_node = ends->first_node;
            if (ends->last_node == node) ends->last_node = ends->first_node;
        } else {
            before->set_next(node->next());
            if (ends->cursor_node == node) ends->cursor_node = node->next();
            if (ends->last_node == node) ends->last_node = before;
        }
        end_chain_if_empty();
        free_node(node);
    }

    std::uintptr_t bits = flag_bits;  // the ends' address (null: no nodes) and the ownership flags
};

}  // namespace qrv2
