#include "model/script/ObjectRef.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace qrv2 {
namespace {

// Freed slots are handed out again, as an allocator hands out freed
// addresses; a reference still tells its own object from the newer one.
TEST(ObjectRef, a_reference_reads_as_no_object_once_its_identity_has_left)
{
    int a = 0, b = 0;
    auto* first = reinterpret_cast<ObjectInstance*>(&a);
    auto* second = reinterpret_cast<ObjectInstance*>(&b);
    ObjectRegistry registry;
    ObjectId first_id = registry.enter();
    ObjectRef to_first(first, first_id);
    EXPECT_EQ(to_first.get(), first);
    EXPECT_EQ(registry.count(), 1);

    registry.leave(first_id);
    EXPECT_EQ(to_first.get(), nullptr);
    EXPECT_EQ(registry.count(), 0);

    // The newer object at the same address and in the same slot.
    ObjectId newer_id = registry.enter();
    EXPECT_EQ(newer_id.slot, first_id.slot);
    EXPECT_NE(newer_id.serial, first_id.serial);
    EXPECT_EQ(to_first.get(), nullptr);
    EXPECT_EQ(ObjectRef(first, newer_id).get(), first);
    EXPECT_EQ(ObjectRef(second, newer_id).get(), second);

    registry.leave(first_id);  // a second leave of a gone identity changes nothing
    EXPECT_EQ(ObjectRef(first, newer_id).get(), first);
    EXPECT_EQ(registry.count(), 1);
}

TEST(ObjectRef, serial_numbers_are_never_given_twice_while_slots_stay_few)
{
    ObjectRegistry registry;
    std::set<std::uint64_t> serials;
    std::set<std::uint32_t> slots;
    std::vector<ObjectId> alive;
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 3; ++i) alive.push_back(registry.enter());
        for (const ObjectId& id : alive) {
            EXPECT_TRUE(serials.insert(id.serial).second);
            slots.insert(id.slot);
        }
        for (const ObjectId& id : alive) registry.leave(id);
        alive.clear();
    }
    EXPECT_EQ(serials.size(), 300u);
    EXPECT_EQ(slots.size(), 3u);
}

TEST(ObjectRef, empty_references_and_objects_outside_a_run_read_as_they_stand)
{
    int a = 0;
    auto* object = reinterpret_cast<ObjectInstance*>(&a);
    EXPECT_EQ(ObjectRef().get(), nullptr);
    EXPECT_EQ(ObjectRef(nullptr).get(), nullptr);
    EXPECT_EQ(ObjectRef(object, ObjectId()).get(), object);
    ObjectRegistry registry;
    EXPECT_EQ(ObjectRef(nullptr, registry.enter()).get(), nullptr);
}

}  // namespace
}  // namespace qrv2
