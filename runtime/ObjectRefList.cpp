/*
 * Implements the list's lookups by comparing each entry's current object, so entries whose object
 * has gone count as null.
 */
#include "runtime/ObjectRefList.h"

#include "runtime/ObjectInstance.h"

#include <algorithm>

namespace qrv2 {

void ObjectRefList::append(ObjectInstance* object) { entries.push_back(reference_to(object)); }

bool ObjectRefList::remove_item(const ObjectInstance* object)
{
    // Only the first matching entry is erased. With a null object, it takes the first entry that
    // reads as null, including one whose object has gone.
    auto found = std::find_if(entries.begin(), entries.end(),
                              [object](const ObjectRef& entry) { return entry.get() == object; });
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

bool ObjectRefList::contains(const ObjectInstance* object) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [object](const ObjectRef& entry) { return entry.get() == object; });
}

ObjectInstance* ObjectRefList::get(int index) const
{
    // The index is checked while still signed, so a negative index cannot become a huge unsigned
    // index after the cast.
    if (index < 0 || index >= length()) return nullptr;
    return entries[static_cast<std::size_t>(index)].get();
}

void ObjectRefList::set(int index, ObjectInstance* object)
{
    // Set never grows the list; only existing entries are replaced.
    if (index < 0 || index >= length()) return;
    entries[static_cast<std::size_t>(index)] = reference_to(object);
}

}  // namespace qrv2
