// The OBJECT view's edits of an object type's lists: bitmap slots, user
// states and special states, each kept parallel across the type's arrays.
#pragma once

#include <string>

namespace qrv2 {

class ObjectType;

// The name entry's answer: an empty one keeps the old name, which would
// otherwise sort first with a row too narrow to be pressed again.
void rename_object_type(ObjectType& type, const std::string& name);

// Bitmap slots. A new slot has no tile and one hot spot at 0, 0. Removing
// takes the last slot and its hot spots; parts and animation frames that
// named it then name no slot, which the editor and the model draw as
// nothing.
void add_bitmap_slot(ObjectType& type);
void remove_last_bitmap_slot(ObjectType& type);  // nothing without slots

// User states. A new one has 16 empty animations, a NONE script and an
// empty name; a duplicate (of 0 .. count - 1) deep copies of state source's.
// Both append at the end. A negative count read from a file counts as 0.
void add_user_state(ObjectType& type);
void duplicate_user_state(ObjectType& type, int source);
void remove_last_user_state(ObjectType& type);  // nothing without states

// Special states. A new one has 16 empty animations, a NONE script, a
// FALSE condition, exclusive 0, priority 0 and an empty name.
void add_special_state(ObjectType& type);
void duplicate_special_state(ObjectType& type, int source);
void remove_last_special_state(ObjectType& type);
// Exchanges two states with all their fields; nothing when either is out
// of range.
void swap_special_states(ObjectType& type, int a, int b);

// The states a walk over the lists may visit: the count, 0 when negative.
int user_state_total(const ObjectType& type);
int special_state_total(const ObjectType& type);

}  // namespace qrv2
