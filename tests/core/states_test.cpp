// Sample, view and instance states with mask filtering; instances from key
// bytes; dispose, unregister and rebirth; exclusive ownership.
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

using States = Engine;

// Reads twice without taking, then takes, to show how one read moves both the samples' state and
// their instance's view state, and how masks filter on each.
TEST_F(States, ReadMarksSamplesReadAndTheirInstancesNotNew) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    ASSERT_EQ(write(w, 1, 2), RETCODE_OK);
    // With false the samples are read, not taken; only unread samples of a new, alive instance
    // match, which is every sample written so far.
    auto first = drain(r, false, NOT_READ_SAMPLE_STATE, NEW_VIEW_STATE, ALIVE_INSTANCE_STATE);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].info.sample_state, NOT_READ_SAMPLE_STATE);
    EXPECT_EQ(first[0].info.view_state, NEW_VIEW_STATE);
    EXPECT_EQ(first[0].info.instance_state, ALIVE_INSTANCE_STATE);
    // The rank counts the samples of the same instance that follow in the result: the first of two
    // has one after it, so 1, the last has 0.
    EXPECT_EQ(first[0].info.sample_rank, 1);
    EXPECT_EQ(first[1].info.sample_rank, 0);
    EXPECT_TRUE(first[0].info.valid_data);
    EXPECT_EQ(first[0].info.publication_handle, w->get_instance_handle());
    // The read left no sample unread and the instance no longer new, so both of these filtered
    // reads find nothing.
    EXPECT_TRUE(drain(r, false, NOT_READ_SAMPLE_STATE).empty());
    EXPECT_TRUE(drain(r, false, ANY_SAMPLE_STATE, NEW_VIEW_STATE).empty());
    ASSERT_EQ(write(w, 1, 3), RETCODE_OK);
    // A sample written after the read does not make the instance new again, so a NOT_NEW mask
    // takes all three: the two read samples and the fresh unread one.
    auto again = drain(r, true, ANY_SAMPLE_STATE, NOT_NEW_VIEW_STATE);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].info.sample_state, READ_SAMPLE_STATE);
    EXPECT_EQ(again[2].info.sample_state, NOT_READ_SAMPLE_STATE);
    EXPECT_EQ(again[2].info.view_state, NOT_NEW_VIEW_STATE);
    // The take above removed every sample, so nothing is left.
    EXPECT_TRUE(drain(r).empty());
}

// The written sample is taken before the dispose, so the disposal has no sample to ride on and
// arrives as an invalid sample of its own.
TEST_F(States, DisposeShowsAsAnInvalidSampleAndRebirthCountsAGeneration) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ASSERT_EQ(write(w, 4, 1), RETCODE_OK);
    drain(r);
    const Sample key = sample(4, 0);
    ASSERT_EQ(w->dispose(&key, HANDLE_NIL), RETCODE_OK);
    // Only the disposed instance state matches, so this take returns just the disposal sample.
    auto disposed = drain(r, true, ANY_SAMPLE_STATE, ANY_VIEW_STATE, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
    ASSERT_EQ(disposed.size(), 1u);
    EXPECT_FALSE(disposed[0].info.valid_data);
    EXPECT_EQ(disposed[0].data.id, 4);  // the key is there
    ASSERT_EQ(write(w, 4, 2), RETCODE_OK);
    auto reborn = drain(r);
    ASSERT_EQ(reborn.size(), 1u);
    EXPECT_EQ(reborn[0].info.instance_state, ALIVE_INSTANCE_STATE);
    // Coming back to life after a disposal makes the instance new again and counts one disposed
    // generation.
    EXPECT_EQ(reborn[0].info.view_state, NEW_VIEW_STATE);
    EXPECT_EQ(reborn[0].info.disposed_generation_count, 1);
}

// Unlike the test above, the sample is still unread when the dispose comes, so no invalid sample
// is added: the one data sample reports the disposed state.
TEST_F(States, AnUnreadSampleCarriesTheDisposalItself) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ASSERT_EQ(write(w, 4, 1), RETCODE_OK);
    const Sample key = sample(4, 0);
    ASSERT_EQ(w->dispose(&key, HANDLE_NIL), RETCODE_OK);
    auto got = drain(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].info.valid_data);
    EXPECT_EQ(got[0].info.instance_state, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
}

// A reader that reads without taking keeps one sample for the instance's
// latest state change, not one for every change it ever saw.
TEST_F(States, ReadingWithoutTakingKeepsOneStateChangeSamplePerInstance) {
    DataWriter* w = writer();
    // Only the history kind is set; the depth is left as the fixture's reader QoS has it.
    DataReader* r = reader([](DataReaderQos& q) { q.history.kind = KEEP_LAST_HISTORY_QOS; });
    const Sample key = sample(4, 0);
    // Each round writes, reads, disposes and reads again, so every disposal meets an already read
    // sample and shows as an invalid sample.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(write(w, 4, round), RETCODE_OK);
        drain(r, false);
        ASSERT_EQ(w->dispose(&key, HANDLE_NIL), RETCODE_OK);
        drain(r, false);
    }
    // After three rounds only round three's value and one disposal sample remain. The disposal
    // carries generation 2, since the instance came back to life in rounds two and three.
    auto held = drain(r, false);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].data.value, 3);
    EXPECT_FALSE(held[1].info.valid_data);
    EXPECT_EQ(held[1].info.instance_state, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
    EXPECT_EQ(held[1].info.disposed_generation_count, 2);
}

TEST_F(States, TheLastWriterLeavingMakesAnInstanceNoWriters) {
    // With autodispose off, unregistering only takes the writer away, so the instance ends
    // NOT_ALIVE_NO_WRITERS rather than disposed.
    DataWriter* keeper = writer([](DataWriterQos& q) { q.writer_data_lifecycle.autodispose_unregistered_instances = false; });
    DataReader* r = reader();
    ASSERT_EQ(write(keeper, 5, 1), RETCODE_OK);
    drain(r);
    const Sample key = sample(5, 0);
    ASSERT_EQ(keeper->unregister_instance(&key, HANDLE_NIL), RETCODE_OK);
    auto gone = drain(r);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].info.instance_state, NOT_ALIVE_NO_WRITERS_INSTANCE_STATE);
    // The instance is no longer registered with this writer, so unregistering it a second time is
    // refused.
    EXPECT_EQ(keeper->unregister_instance(&key, HANDLE_NIL), RETCODE_PRECONDITION_NOT_MET);

    // This writer keeps the default lifecycle; as the comment below says, deleting it unregisters
    // the instance and so disposes it.
    DataWriter* disposer = writer();
    ASSERT_EQ(write(disposer, 6, 1), RETCODE_OK);
    drain(r);
    ASSERT_EQ(publisher->delete_datawriter(disposer), RETCODE_OK);  // unregisters, and so disposes
    auto last = drain(r);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].info.instance_state, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
}

// Registering, looking up and writing by handle on the writer, then checking the reader sees the
// very same handle for the same key.
TEST_F(States, InstancesAreNamedByTheirKeyBytesOnBothSides) {
    DataWriter* w = writer();
    DataReader* r = reader();
    const Sample one = sample(1, 0), two = sample(2, 0);
    const InstanceHandle_t h1 = w->register_instance(&one);
    ASSERT_NE(h1.valid, 0);
    // Registering the same key again yields the handle already given, not a new one.
    EXPECT_EQ(w->register_instance(&one), h1);
    EXPECT_EQ(w->lookup_instance(&one), h1);
    EXPECT_EQ(w->lookup_instance(&two), HANDLE_NIL);
    Sample holder = sample(0, 99);
    // Only the key field is filled in: id becomes 1 while value keeps its 99.
    ASSERT_EQ(w->get_key_value(&holder, h1), RETCODE_OK);
    EXPECT_EQ(holder.id, 1);
    EXPECT_EQ(holder.value, 99);
    // The sample's key (2) does not match the handle's instance (1), so the write is refused as a
    // precondition failure.
    EXPECT_EQ(w->write(&two, h1), RETCODE_PRECONDITION_NOT_MET);
    InstanceHandle_t unknown = h1;
    // Changing one byte of the handle gives a handle no registered instance has, which the write
    // treats as a bad parameter.
    unknown.value[8] = 0x5A;
    EXPECT_EQ(w->write(&one, unknown), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(w->get_key_value(&holder, HANDLE_NIL), RETCODE_BAD_PARAMETER);
    ASSERT_EQ(w->write(&one, h1), RETCODE_OK);
    // The reader derives the same handle from the same key bytes as the writer did.
    EXPECT_EQ(r->lookup_instance(&one), h1);
    auto got = drain(r, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.instance_handle, h1);
    EXPECT_EQ(w->write(nullptr, HANDLE_NIL), RETCODE_BAD_PARAMETER);
}

// read_next_sample copies out the first unread sample and marks it read; take_next_sample then
// skips it and takes the second.
TEST_F(States, NextSampleCopiesOutEachUnreadSampleOnce) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    ASSERT_EQ(write(w, 2, 2), RETCODE_OK);
    Sample out{};
    SampleInfo info;
    ASSERT_EQ(r->read_next_sample(&out, info), RETCODE_OK);
    EXPECT_EQ(out.value, 1);
    EXPECT_EQ(info.sample_state, NOT_READ_SAMPLE_STATE);
    ASSERT_EQ(r->take_next_sample(&out, info), RETCODE_OK);
    EXPECT_EQ(out.value, 2);
    // Both samples are now read or taken, so no unread sample is left to take.
    EXPECT_EQ(r->take_next_sample(&out, info), RETCODE_NO_DATA);
    EXPECT_EQ(values_of(drain(r)), std::vector<int32_t>{1});  // read, not taken
}

// Ownership follows strength: the stronger writer's first write moves ownership to it, the weaker
// writer's samples are then dropped for that instance only.
TEST_F(States, UnderExclusiveOwnershipTheStrongestWriterOwnsAnInstance) {
    auto exclusive = [](int32_t strength) {
        return [strength](DataWriterQos& q) {
            q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS;
            q.ownership_strength.value = strength;
        };
    };
    DataWriter* weak = writer(exclusive(1));
    DataWriter* strong = writer(exclusive(5));
    DataReader* r = reader([](DataReaderQos& q) { q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; });
    ASSERT_EQ(write(weak, 1, 10), RETCODE_OK);
    ASSERT_EQ(write(strong, 1, 50), RETCODE_OK);
    ASSERT_EQ(write(weak, 1, 11), RETCODE_OK);  // dropped: not the owner
    ASSERT_EQ(write(weak, 2, 12), RETCODE_OK);  // another instance, unowned
    EXPECT_EQ(values_of(drain(r)), (std::vector<int32_t>{10, 50, 12}));
    // This writer keeps autodispose on, so deleting the owner disposes instance 1 before the
    // weaker writer writes it again.
    ASSERT_EQ(publisher->delete_datawriter(strong), RETCODE_OK);
    ASSERT_EQ(write(weak, 1, 13), RETCODE_OK);  // the owner left: the weaker writer takes over
    auto after = drain(r);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FALSE(after[0].info.valid_data);  // the owner's leaving disposed the instance
    EXPECT_EQ(after[1].data.value, 13);
    EXPECT_EQ(after[1].info.disposed_generation_count, 1);
}

// The owner writes first, so the weaker writer's samples are filtered from
// the start; it is still one of the instance's writers. Once the owner
// leaves without disposing, the instance stays alive under the weaker writer.
TEST_F(States, AFilteredWeakerWriterTakesOverWhenTheOwnerLeaves) {
    // Autodispose is off here, so neither way of leaving disposes the instance and only ownership
    // moves.
    const auto exclusive = [](int32_t strength) {
        return [strength](DataWriterQos& q) {
            q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS;
            q.ownership_strength.value = strength;
            q.writer_data_lifecycle.autodispose_unregistered_instances = false;
        };
    };
    const Sample key = sample(1, 0);
    // Each way the owner can leave gets its own run, with fresh endpoints.
    const std::function<void(DataWriter*)> leaves[] = {
        [&](DataWriter* w) { ASSERT_EQ(w->unregister_instance(&key, HANDLE_NIL), RETCODE_OK); },
        [&](DataWriter* w) { ASSERT_EQ(publisher->delete_datawriter(w), RETCODE_OK); },
    };
    for (const auto& leave : leaves) {
        DataWriter* strong = writer(exclusive(5));
        DataWriter* weak = writer(exclusive(1));
        DataReader* r = reader([](DataReaderQos& q) { q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; });
        ASSERT_EQ(write(strong, 1, 50), RETCODE_OK);
        ASSERT_EQ(write(weak, 1, 10), RETCODE_OK);  // filtered
        EXPECT_EQ(values_of(drain(r)), std::vector<int32_t>{50});
        leave(strong);
        // The weaker writer still writes the instance, so the owner's leaving changes no instance
        // state and delivers nothing.
        EXPECT_TRUE(drain(r).empty());  // a writer is left: nothing changed
        ASSERT_EQ(write(weak, 1, 11), RETCODE_OK);
        const auto owned = drain(r);
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0].data.value, 11);
        EXPECT_EQ(owned[0].info.instance_state, ALIVE_INSTANCE_STATE);
        // Both generation counts stay 0: the instance never left the alive state across the
        // handover.
        EXPECT_EQ(owned[0].info.no_writers_generation_count, 0);
        EXPECT_EQ(owned[0].info.disposed_generation_count, 0);
        ASSERT_EQ(weak->dispose(&key, HANDLE_NIL), RETCODE_OK);
        const auto disposed = drain(r);
        ASSERT_EQ(disposed.size(), 1u);
        EXPECT_FALSE(disposed[0].info.valid_data);
        EXPECT_EQ(disposed[0].info.instance_state, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
        // Deleting the reader and every writer lets the next loop run start with no matched
        // endpoints or instances.
        ASSERT_EQ(subscriber->delete_datareader(r), RETCODE_OK);
        ASSERT_EQ(publisher->delete_contained_entities(), RETCODE_OK);
    }
}

// A read condition answers from counts the history keeps of its samples by
// sample, view and instance state: each kind of change must move them.
TEST_F(States, ReadConditionsFollowEveryStateChange) {
    // Five read conditions with different masks are checked after each step, so every kind of
    // change is seen moving the counts they answer from.
    DataWriter* w = writer();
    DataReader* r = reader();
    struct Watch {
        const char* name;
        SampleStateMask samples;
        ViewStateMask views;
        InstanceStateMask instances;
    };
    const Watch watches[] = {
        {"new unread alive", NOT_READ_SAMPLE_STATE, NEW_VIEW_STATE, ALIVE_INSTANCE_STATE},
        {"read", READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE},
        {"not new", ANY_SAMPLE_STATE, NOT_NEW_VIEW_STATE, ANY_INSTANCE_STATE},
        {"disposed", ANY_SAMPLE_STATE, ANY_VIEW_STATE, NOT_ALIVE_DISPOSED_INSTANCE_STATE},
        {"no writers", ANY_SAMPLE_STATE, ANY_VIEW_STATE, NOT_ALIVE_NO_WRITERS_INSTANCE_STATE},
    };
    std::vector<ReadCondition*> conditions;
    for (const Watch& watch : watches)
        conditions.push_back(r->create_readcondition(watch.samples, watch.views, watch.instances));
    // Each condition's trigger is compared with the matching entry of want, named by step and
    // watch in any failure.
    const auto expect_triggers = [&](const char* step, std::vector<bool> want) {
        for (size_t i = 0; i < conditions.size(); ++i)
            EXPECT_EQ(conditions[i]->get_trigger_value(), want[i]) << step << ": " << watches[i].name;
    };
    const Sample key = sample(4, 0);
    expect_triggers("empty", {false, false, false, false, false});
    ASSERT_EQ(write(w, 4, 1), RETCODE_OK);
    expect_triggers("written", {true, false, false, false, false});
    drain(r, false);
    // Reading marks the sample read and the instance not new, so the first watch drops and the
    // read and not-new watches rise.
    expect_triggers("read", {false, true, true, false, false});
    ASSERT_EQ(w->dispose(&key, HANDLE_NIL), RETCODE_OK);
    // The disposal leaves the read sample in place and makes the instance not alive, which only
    // the disposed watch adds.
    expect_triggers("disposed", {false, true, true, true, false});
    ASSERT_EQ(write(w, 4, 2), RETCODE_OK);
    // Coming back to life makes the instance new again: the fresh sample is new, unread and alive,
    // while the old read sample still counts as read.
    expect_triggers("reborn", {true, true, false, false, false});
    drain(r);
    expect_triggers("taken", {false, false, false, false, false});
    ASSERT_EQ(write(w, 4, 3), RETCODE_OK);
    // The instance was already seen, so the new sample is not new; it is unread, so only the
    // not-new watch holds.
    expect_triggers("written again", {false, false, true, false, false});
    ASSERT_EQ(w->unregister_instance(&key, HANDLE_NIL), RETCODE_OK);  // disposes it too
    // This writer keeps autodispose on, so unregistering also disposes the instance.
    expect_triggers("unregistered", {false, false, true, true, false});
    // A read that matches no sample must leave every count, and so every trigger, as it was.
    drain(r, false, READ_SAMPLE_STATE);  // finds nothing: changes nothing
    expect_triggers("nothing read", {false, false, true, true, false});
    drain(r);
    expect_triggers("all taken", {false, false, false, false, false});
    DataWriter* quiet =
        writer([](DataWriterQos& q) { q.writer_data_lifecycle.autodispose_unregistered_instances = false; });
    const Sample other = sample(5, 0);
    ASSERT_EQ(write(quiet, 5, 1), RETCODE_OK);
    ASSERT_EQ(quiet->unregister_instance(&other, HANDLE_NIL), RETCODE_OK);
    // Instance 5 is left by its only writer without being disposed, so only the no-writers watch
    // rises; the first watch stays false because the instance is not alive.
    expect_triggers("left without writers", {false, false, false, false, true});
    drain(r);
    expect_triggers("taken at last", {false, false, false, false, false});
    for (ReadCondition* c : conditions) ASSERT_EQ(r->delete_readcondition(c), RETCODE_OK);
}

}  // namespace
