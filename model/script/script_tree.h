// Operations that the three node classes of a script tree share: the walks
// over their owning lists and the line form of their text.
#pragma once

#include "foundation/List.h"
#include "foundation/text.h"

#include <cstdio>
#include <string>

namespace qrv2 {

// Makes the items of `mine` equal to those of `theirs`: pair by pair with
// T::assign when the lengths agree (the nodes stay the same objects), else a
// deep copy; then the cursor on the source's position. The walk follows the
// nodes, so neither list's cursor moves.
template <class T>
void assign_list(List<T>& mine, const List<T>& theirs)
{
    if (mine.length() == theirs.length()) {
        auto* node = mine.first();
        for (auto* source = theirs.first(); source; source = source->next(), node = node->next())
            node->item()->assign(*source->item());
    } else {
        mine.assign(theirs);
    }
    mine.sync_cursor(theirs);
}

// The script editor's clean-up of a list node (SEQ, PARALLEL, AND, OR) whose
// children the caller has already simplified: one level of splicing (an
// element of the same kind gives copies of its own elements, any other a copy
// of itself), the list replaced by the result, and a list of exactly one
// element making the node equal to that element.
template <class T>
void splice_list(T& node, List<T> T::*children)
{
    List<T> fresh;
    List<T>& list = node.*children;
    for (auto* link = list.first(); link; link = link->next()) {
        T* child = link->item();
        if (child->kind == node.kind)
            fresh.append_copies(child->*children);
        else
            fresh.append(new T(*child));
    }
    fresh.rewind();
    list.assign(fresh);
    if (list.length() == 1) {
        T* only = list.pop_front();
        node.assign(*only);
        delete only;
    }
}

// Removes the children that the script editor marked deleted (deleting them)
// when the node is a list, gives them the neutral kind otherwise, and
// simplifies every other child.
template <class T, class Kind>
void simplify_children(List<T>& children, bool is_list, Kind neutral)
{
    List<T> removed;  // owning: the marked children die with it
    for (auto* link = children.first(); link; link = link->next()) {
        T* child = link->item();
        if (child->kind != Kind::DELETED)
            child->simplify();
        else if (is_list)
            removed.append(child);
        else
            child->kind = neutral;
    }
    for (auto* link = removed.first(); link; link = link->next()) children.remove_item(link->item());
}

// The elements of a list in list order, " , " between two of them.
template <class T>
void write_list(const List<T>& list, std::string& out)
{
    for (auto* link = list.first(); link; link = link->next()) {
        if (link != list.first()) out += " , ";
        link->item()->write_text(out);
    }
}

// A node's text as a new text owned by the caller.
template <class T>
char* text_of(const T& node)
{
    std::string out;
    node.write_text(out);
    return copy_text(out.c_str());
}

// A node's text and a line end; always true.
template <class T>
bool save_line(std::FILE* file, const T& node)
{
    std::string out;
    node.write_text(out);
    std::fputs(out.c_str(), file);
    std::fputc('\n', file);
    return true;
}

}  // namespace qrv2
