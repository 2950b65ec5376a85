// The one container of the system: a singly linked list of item pointers with
// a built-in cursor and a flag saying whether the list owns (deletes) its items.
#pragma once

#include "foundation/cell_pool.h"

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
template <class T>
class List {
public:
    using Node = ListNode<T>;

    // Construction, copying and destruction
    List() = default;
    explicit List(NotOwning) : owns_items(false) {}
    List(const List& other)
        : owns_items(false), owns_nodes(false), first_node(other.first_node),
          last_node(other.last_node), cursor_node(other.first_node)
    {
    }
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
    ~List()
    {
        if (owns_items || owns_nodes) clear();
    }

    void shallow_copy(const List& other)
    {
        owns_items = false;
        owns_nodes = false;
        first_node = other.first_node;
        last_node = other.last_node;
        cursor_node = other.first_node;
    }
    void assign(List source)
    {
        clear();
        owns_items = owns_nodes = true;
        List walk(source);
        T* item;
        walk.rewind();
        while (walk.next_item(&item)) append(new T(*item));
        sync_cursor(source);
    }
    // disown gives up items and chain (another list took the chain over);
    // own takes both; own_nodes_only keeps the chain and leaves the items.
    void disown() { owns_items = owns_nodes = false; }
    void own() { owns_items = owns_nodes = true; }
    void own_nodes_only()
    {
        owns_items = false;
        owns_nodes = true;
    }
    bool owns() const { return owns_items; }
    void append_copies(List source)
    {
        T* item;
        source.rewind();
        while (source.next_item(&item)) append(new T(*item));
    }
    void sync_cursor(const List& other)
    {
        cursor_node = first_node;
        for (Node* node = other.first_node; node && node != other.cursor_node; node = node->next())
            if (cursor_node) cursor_node = cursor_node->next();
    }

    // Iteration: rewind, then next_item until it answers false
    void rewind() { cursor_node = first_node; }
    bool next_item(T** out)
    {
        if (!cursor_node) return false;
        *out = cursor_node->item();
        cursor_node = cursor_node->next();
        return true;
    }
    void advance()
    {
        if (cursor_node) cursor_node = cursor_node->next();
    }
    void seek(int n)
    {
        cursor_node = first_node;
        for (int i = 0; i < n && cursor_node; ++i) cursor_node = cursor_node->next();
    }
    void to_last() { cursor_node = last_node; }
    // The cursor one node back, found by walking from the first node;
    // nothing at the first node or at the end.
    void step_back()
    {
        if (!cursor_node || cursor_node == first_node) return;
        Node* before = first_node;
        while (before->next() != cursor_node) before = before->next();
        cursor_node = before;
    }
    bool at_first() const { return cursor_node && cursor_node == first_node; }
    bool at_last() const { return cursor_node && cursor_node == last_node; }
    T* current() const { return cursor_node ? cursor_node->item() : nullptr; }
    void replace_current(T* item)
    {
        if (cursor_node) cursor_node->set_item(item);
    }
    bool at_end() const { return cursor_node == nullptr; }
    bool is_empty() const { return first_node == nullptr; }

    // Length and lookup, each walking from the first node
    int length() const
    {
        int n = 0;
        for (Node* node = first_node; node; node = node->next()) ++n;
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
        for (Node* node = first_node; node; node = node->next(), ++i)
            if (node->item() == item) return i;
        return -1;
    }
    bool contains(const T* item) const { return index_of(item) >= 0; }

    // Insertion and removal; no removal deletes an item
    void prepend(T* item)
    {
        first_node = new Node(item, first_node);
        if (!last_node) last_node = first_node;
    }
    void append(T* item)
    {
        if (!first_node) {
            first_node = last_node = new Node(item, nullptr);
            return;
        }
        last_node->append(item);
        last_node = last_node->next();
    }
    T* pop_front()
    {
        if (!first_node) return nullptr;
        Node* node = first_node;
        first_node = node->next();
        if (cursor_node == node) cursor_node = first_node;
        if (last_node == node) last_node = nullptr;
        return free_node(node);
    }
    T* pop_back()
    {
        if (!first_node) return nullptr;
        Node* before = nullptr;
        Node* node = first_node;
        while (node->next()) {
            before = node;
            node = node->next();
        }
        if (!before) {
            first_node = last_node = cursor_node = nullptr;
        } else {
            before->set_next(nullptr);
            last_node = before;
            if (cursor_node == node) cursor_node = before;
        }
        return free_node(node);
    }
    bool remove_at(int n)
    {
        Node* before = nullptr;
        Node* node = first_node;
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
        for (Node* node = first_node; node; before = node, node = node->next()) {
            if (node->item() == item) {
                unlink(before, node);
                return true;
            }
        }
        return false;
    }
    void clear()
    {
        if (owns_items || owns_nodes) {
            while (first_node) {
                T* item = pop_front();
                if (item && owns_items) ListItemTraits<T>::destroy(item);
            }
        }
        first_node = last_node = cursor_node = nullptr;
    }

    // Stable bubble sort of the items; `in_order(a, b)` answers true when a
    // may stay ahead of b, equal keys included. Nodes keep their places.
    template <class Compare>
    void sort(Compare in_order)
    {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (Node* node = first_node; node && node->next(); node = node->next()) {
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
    Node* first() const { return first_node; }
    Node* last() const { return last_node; }
    Node* cursor() const { return cursor_node; }

private:
    void take_chain(List& other)
    {
        owns_items = other.owns_items;
        owns_nodes = other.owns_nodes;
        first_node = other.first_node;
        last_node = other.last_node;
        cursor_node = other.cursor_node;
        other.owns_items = other.owns_nodes = true;
        other.first_node = other.last_node = other.cursor_node = nullptr;
    }
    Node* node_at(int n) const
    {
        Node* node = first_node;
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
        if (!before) {
            first_node = node->next();
            if (cursor_node == node) cursor_node = first_node;
            if (last_node == node) last_node = first_node;
        } else {
            before->set_next(node->next());
            if (cursor_node == node) cursor_node = node->next();
            if (last_node == node) last_node = before;
        }
        free_node(node);
    }

    bool owns_items = true;
    bool owns_nodes = true;  // false for a view of another list's chain
    Node* first_node = nullptr;
    Node* last_node = nullptr;
    Node* cursor_node = nullptr;  // null: at the end
};

}  // namespace qrv2
