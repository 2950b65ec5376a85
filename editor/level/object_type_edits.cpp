/*
 * Edits an object type's slot and state lists while keeping each group of parallel arrays the same
 * length. Every add pushes one element onto each array of the group, and every removal pops one
 * from each. State counts pass through the totals, which treat a negative count as 0. Adding,
 * duplicating and removing all work at the end of the lists.
 */
#include "editor/level/object_type_edits.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

template <class T>
T* copy_of(const T* item)
{
    // A missing source gives a default-constructed record, so a duplicate never holds null.
    return item ? new T(*item) : new T();
}

// A null name becomes a fresh empty string, so every stored name can be freed the same way.
char* copy_name(const char* name) { return copy_text(name ? name : ""); }

// Deletes the last item and drops it from the vector; the vector must not be empty.
template <class T>
void delete_last(std::vector<T*>& items)
{
    delete items.back();
    items.pop_back();
}

void free_last(std::vector<char*>& names)
{
    free_text(names.back());
    names.pop_back();
}

}  // namespace

void rename_object_type(ObjectType& type, const std::string& name)
{
    if (!name.empty()) replace_text(&type.name, name.c_str());
}

void add_bitmap_slot(ObjectType& type)
{
    // One entry for each of the slot's arrays, so they stay the same length as frame_count.
    type.frame_tiles.push_back(nullptr);
    type.hot_spot_x.push_back({});
    type.hot_spot_y.push_back({});
    type.hot_spot_count.push_back(1);
    ++type.frame_count;
}

void remove_last_bitmap_slot(ObjectType& type)
{
    // Does nothing when there are no slots, so the pops never run on empty vectors.
    if (type.frame_count <= 0) return;
    type.frame_tiles.pop_back();
    type.hot_spot_x.pop_back();
    type.hot_spot_y.pop_back();
    type.hot_spot_count.pop_back();
    --type.frame_count;
}

int user_state_total(const ObjectType& type) { return std::max(type.user_state_count, 0); }

int special_state_total(const ObjectType& type) { return std::max(type.special_state_count, 0); }

void add_user_state(ObjectType& type)
{
    // A count read as -3 becomes 1 after this add.
    type.user_state_count = user_state_total(type) + 1;
    // One new animation for each part's list.
    for (auto& animations : type.user_state_animations) animations.push_back(new Animation());
    type.user_state_scripts.push_back(new Action());
    type.user_state_names.push_back(copy_name(nullptr));
}

void duplicate_user_state(ObjectType& type, int source)
{
    if (source < 0 || source >= user_state_total(type)) return;
    const size_t s = size_t(source);
    type.user_state_count = user_state_total(type) + 1;
    // Each copy is made before its push_back, so the element it copies is read before the vector
    // can grow.
    for (auto& animations : type.user_state_animations)
        animations.push_back(copy_of(animations[s]));
    type.user_state_scripts.push_back(copy_of(type.user_state_scripts[s]));
    type.user_state_names.push_back(copy_name(type.user_state_names[s]));
}

void remove_last_user_state(ObjectType& type)
{
    if (user_state_total(type) == 0) return;
    // The count drops first; the arrays then each lose their last element.
    --type.user_state_count;
    for (auto& animations : type.user_state_animations) delete_last(animations);
    delete_last(type.user_state_scripts);
    free_last(type.user_state_names);
}

void add_special_state(ObjectType& type)
{
    type.special_state_count = special_state_total(type) + 1;
    for (auto& animations : type.special_state_animations) animations.push_back(new Animation());
    type.special_state_scripts.push_back(new Action());
    type.special_state_conditions.push_back(new Condition());
    type.special_state_exclusive.push_back(false);
    type.special_state_priorities.push_back(0);
    type.special_state_names.push_back(copy_name(nullptr));
}

void duplicate_special_state(ObjectType& type, int source)
{
    if (source < 0 || source >= special_state_total(type)) return;
    const size_t s = size_t(source);
    // Like the user-state duplicate, but the condition, exclusive flag and priority are copied
    // too.
    type.special_state_count = special_state_total(type) + 1;
    for (auto& animations : type.special_state_animations)
        animations.push_back(copy_of(animations[s]));
    type.special_state_scripts.push_back(copy_of(type.special_state_scripts[s]));
    type.special_state_conditions.push_back(copy_of(type.special_state_conditions[s]));
    type.special_state_exclusive.push_back(type.special_state_exclusive[s]);
    type.special_state_priorities.push_back(type.special_state_priorities[s]);
    type.special_state_names.push_back(copy_name(type.special_state_names[s]));
}

void remove_last_special_state(ObjectType& type)
{
    if (special_state_total(type) == 0) return;
    --type.special_state_count;
    for (auto& animations : type.special_state_animations) delete_last(animations);
    delete_last(type.special_state_scripts);
    delete_last(type.special_state_conditions);
    type.special_state_exclusive.pop_back();
    type.special_state_priorities.pop_back();
    free_last(type.special_state_names);
}

void swap_special_states(ObjectType& type, int a, int b)
{
    const int count = special_state_total(type);
    // Both indexes must be below the total; swapping a state with itself changes nothing.
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    const size_t i = size_t(a), j = size_t(b);
    for (auto& animations : type.special_state_animations) std::swap(animations[i], animations[j]);
    std::swap(type.special_state_scripts[i], type.special_state_scripts[j]);
    std::swap(type.special_state_conditions[i], type.special_state_conditions[j]);
    // Elements of std::vector<bool> are proxies that std::swap cannot take, so the vector's own
    // static swap is used.
    std::vector<bool>::swap(type.special_state_exclusive[i], type.special_state_exclusive[j]);
    std::swap(type.special_state_priorities[i], type.special_state_priorities[j]);
    std::swap(type.special_state_names[i], type.special_state_names[j]);
}

}  // namespace qrv2
