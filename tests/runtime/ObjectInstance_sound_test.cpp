/*
 * Checks that a frame's sample becomes exactly one sound request when an object cycles. The
 * request carries the sample, a scaled volume, and the object's room and position. No request
 * appears when the world has no application or the frame has no sample. Each case builds its own
 * world, empties the sound list, then calls begin_cycle before cycle.
 */
#include "runtime/ObjectInstance.h"

#include "model/records/Animation.h"
#include "model/records/Sample.h"
#include "runtime/SoundRequest.h"
#include "tests/runtime/running_world.h"
#include "tests/runtime/script/script_world.h"

namespace qrv2 {
namespace {

// A user state whose one frame starts a sample at the given volume: every
// cycle of the loop starts it again.
ObjectType* bell_type(test::ScriptWorld& world, Sample* sample, int volume)
{
    ObjectType* type = world.type("bell");
    Animation* ring = test::loop_animation({0});
    ring->frames.get(0)->sample = sample;
    ring->frames.get(0)->volume = volume;
    test::add_user_state(type, {ring});
    return type;
}

TEST(ObjectSound, an_animation_sample_becomes_a_request_heard_from_the_object)
{
    struct Case {
        int volume;  // percent, on the animation frame
        int expected;
    };
    // The expected volumes fit percent times 127 over 100, truncated: 50 gives 63.5, kept as 63,
    // and 1 gives 1.27, kept as 1.
    for (Case c : {Case{100, 127}, Case{50, 63}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.volume);
        test::ScriptWorld world(true);
        Sample sample;
        ObjectInstance* bell = world.add_object(bell_type(world, &sample, c.volume), 30, 40);
        // Emptied first so that the single request checked below is the one this cycle made.
        world.application->sounds.clear();
        bell->begin_cycle();
        bell->cycle(nullptr, 0);
        ASSERT_EQ(1, world.application->sounds.length());
        SoundRequest* request = world.application->sounds.get(0);
        EXPECT_EQ(&sample, request->sample);
        EXPECT_EQ(c.expected, request->volume);
        EXPECT_EQ(0, request->pan);
        EXPECT_EQ(world.running_room, request->room);
        EXPECT_TRUE(request->positioned);
        EXPECT_EQ(30, request->x);
        EXPECT_EQ(40, request->y);
    }
}

TEST(ObjectSound, without_an_application_or_a_sample_nothing_is_requested)
{
    // A world built with false has no application, so this cycle runs with no sound list to append
    // to; the check is only that it returns.
    test::ScriptWorld network(false);
    Sample sample;
    ObjectInstance* bell = network.add_object(bell_type(network, &sample, 100), 0, 0);
    bell->begin_cycle();
    bell->cycle(nullptr, 0);  // the game has no sound list: the request is dropped safely

    test::ScriptWorld silent(true);
    // With a null sample the cycle leaves the emptied list empty.
    ObjectInstance* mute = silent.add_object(bell_type(silent, nullptr, 100), 0, 0);
    silent.application->sounds.clear();
    mute->begin_cycle();
    mute->cycle(nullptr, 0);
    EXPECT_TRUE(silent.application->sounds.is_empty());
}

}  // namespace
}  // namespace qrv2
