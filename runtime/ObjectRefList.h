// A list of references to running objects that keeps each one's identity:
// a game window's focus list.
#pragma once

#include "model/script/ObjectRef.h"

#include <vector>

namespace qrv2 {

class ObjectInstance;

// Object references in order, not owned. An entry may be null, and one whose
// object has gone reads as null, so the list never hands out a deleted
// object, whoever deletes it.
class ObjectRefList {
public:
    void append(ObjectInstance* object);  // null too
    // Takes out the first entry that reads as the object; false when none.
    bool remove_item(const ObjectInstance* object);
    void clear() { entries.clear(); }
    bool contains(const ObjectInstance* object) const;
    int length() const { return static_cast<int>(entries.size()); }
    bool is_empty() const { return entries.empty(); }
    ObjectInstance* get(int index) const;  // null for an index outside the list
    ObjectInstance* at(int index) const { return get(index); }
    void set(int index, ObjectInstance* object);  // nothing for an index outside the list

    std::vector<ObjectRef>::iterator begin() { return entries.begin(); }
    std::vector<ObjectRef>::iterator end() { return entries.end(); }
    std::vector<ObjectRef>::const_iterator begin() const { return entries.begin(); }
    std::vector<ObjectRef>::const_iterator end() const { return entries.end(); }

private:
    std::vector<ObjectRef> entries;
};

}  // namespace qrv2
