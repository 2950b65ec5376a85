// References to running objects that may outlive them (object variables,
// foreign slots, focus lists): each keeps the object's identity beside its
// address, so that one whose object has gone reads as no object, whatever
// the allocator later builds at that address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qrv2 {

class ObjectInstance;
class ObjectRegistry;

// The identity of a running object: its slot in its run's registry and a
// serial number that the registry never gives twice. An object built
// outside a running game has none (registry null).
struct ObjectId {
    ObjectRegistry* registry = nullptr;  // not owned; outlives the objects it names
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // 0 for none
};

// The identities of the objects of one run (a running game owns one). A
// lookup is one array access; slots are reused, serial numbers never.
class ObjectRegistry {
public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    ObjectId enter();                // a new identity, for an object being built
    void leave(const ObjectId& id);  // the object is being deleted
    bool holds(const ObjectId& id) const
    {
        return id.registry == this && id.slot < serials.size() && serials[id.slot] == id.serial;
    }
    int count() const;  // objects that hold an identity now

private:
    std::vector<std::uint64_t> serials;    // per slot: the serial of its object, 0 when free
    std::vector<std::uint32_t> free_slots;  // reused last freed first
    std::uint64_t next_serial = 1;
};

// An object's address with its identity. get answers the object while it
// lives and null once it has gone. A reference to an object without an
// identity (none of a running game) is taken as it stands.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(ObjectInstance* object, const ObjectId& id) : object(object), id(id) {}

    ObjectInstance* get() const
    {
        if (!object || !id.registry) return object;
        return id.registry->holds(id) ? object : nullptr;
    }
    const ObjectId& identity() const { return id; }

private:
    ObjectInstance* object = nullptr;  // not owned
    ObjectId id;
};

}  // namespace qrv2
