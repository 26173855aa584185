// Entity lifetimes: parents with children stay, delete_contained_entities
// takes everything, topics found n times are deleted n times; type
// registration and topic lookup.

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

using Deletion = Engine;

// Each parent is refused with RETCODE_PRECONDITION_NOT_MET while a child remains. The deletes take
// the pointer by reference: a refused call leaves it as it was, and a successful one sets it to
// nullptr. That is why copies are passed, so the fixture's own pointers stay untouched.
TEST_F(Deletion, AnEntityWithChildrenIsNotDeleted) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ReadCondition* c = r->create_readcondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    DomainParticipant* p = participant;
    Publisher* pub = publisher;
    Subscriber* sub = subscriber;
    Topic* t = topic;
    DataReader* rr = r;
    EXPECT_EQ(factory()->delete_participant(p), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(p, participant);
    EXPECT_EQ(participant->delete_publisher(pub), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(participant->delete_subscriber(sub), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(participant->delete_topic(t), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(subscriber->delete_datareader(rr), RETCODE_PRECONDITION_NOT_MET);
    // Once the reader's contained entities are gone, it has no children, so its delete succeeds.
    // The condition no longer belongs to it, so deleting that condition is refused.
    ASSERT_EQ(r->delete_contained_entities(), RETCODE_OK);  // the read condition
    EXPECT_EQ(r->delete_readcondition(c), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(subscriber->delete_datareader(rr), RETCODE_OK);
    EXPECT_EQ(rr, nullptr);
    DataWriter* ww = w;
    // A publisher made just now does not hold ww, so it refuses the delete. Only the writer's own
    // publisher can delete it.
    EXPECT_EQ(participant->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0)->delete_datawriter(ww),
              RETCODE_PRECONDITION_NOT_MET);  // not its writer
    EXPECT_EQ(publisher->delete_datawriter(ww), RETCODE_OK);
    // The topic goes only after both the reader and the writer that used it have been deleted.
    EXPECT_EQ(participant->delete_topic(t), RETCODE_OK);
}

// One call removes the reader with its condition and its written sample, the writer, and both
// topics. After it, lookups find nothing, and the participant itself can be deleted.
TEST_F(Deletion, DeleteContainedEntitiesTakesEveryChild) {
    DataWriter* w = writer();
    DataReader* r = reader();
    r->create_readcondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    participant->create_contentfilteredtopic("Filtered", topic, "id > %0", {"3"});
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    ASSERT_EQ(participant->delete_contained_entities(), RETCODE_OK);
    EXPECT_EQ(participant->lookup_topicdescription("Readings"), nullptr);
    EXPECT_EQ(participant->lookup_topicdescription("Filtered"), nullptr);
    EXPECT_FALSE(participant->contains_entity(HANDLE_NIL));
    DomainParticipant* p = participant;
    EXPECT_EQ(factory()->delete_participant(p), RETCODE_OK);
    // The participant this list names is already deleted.
    participants.clear();
}

// find_topic hands back the same Topic pointer, but that counts as one more reference. The first
// delete only nulls that reference, and the name still resolves until the second delete.
TEST_F(Deletion, ATopicFoundTwiceIsDeletedTwice) {
    Topic* found = participant->find_topic("Readings", DURATION_ZERO);
    EXPECT_EQ(found, topic);
    EXPECT_EQ(participant->delete_topic(found), RETCODE_OK);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(participant->lookup_topicdescription("Readings"), static_cast<TopicDescription*>(topic));
    Topic* t = topic;
    EXPECT_EQ(participant->delete_topic(t), RETCODE_OK);
    EXPECT_EQ(participant->lookup_topicdescription("Readings"), nullptr);
}

// A name already registered with another layout is refused. A descriptor with its key outside the
// type, or none at all, is a bad parameter. A topic whose name is taken, or whose type is
// unregistered, is not made.
TEST_F(Deletion, TypesAndTopicsAreCheckedWhenMade) {
    const TypeDescriptor other_layout{sizeof(Sample), 4, 4};
    EXPECT_EQ(participant->register_type("Sample", &other_layout), RETCODE_PRECONDITION_NOT_MET);
    const TypeDescriptor key_outside{8, 6, 4};
    EXPECT_EQ(participant->register_type("Broken", &key_outside), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(participant->register_type("Broken", nullptr), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(participant->create_topic("Readings", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0), nullptr);
    EXPECT_EQ(participant->create_topic("Fresh", "Unregistered", TOPIC_QOS_DEFAULT, nullptr, 0), nullptr);
    ContentFilteredTopic* f = participant->create_contentfilteredtopic("Filtered", topic, "id > %0", {"3"});
    ASSERT_NE(f, nullptr);
    std::vector<std::string> parameters;
    ASSERT_EQ(f->get_expression_parameters(parameters), RETCODE_OK);
    EXPECT_EQ(parameters, std::vector<std::string>{"3"});
    EXPECT_EQ(f->get_related_topic(), topic);
    EXPECT_STREQ(f->get_filter_expression(), "id > %0");
    EXPECT_EQ(subscriber->create_datareader(f, DATAREADER_QOS_DEFAULT, nullptr, 0), nullptr);  // no filtering here
    Topic* t = topic;
    // A content-filtered topic built on it counts as a child, so the topic stays until that is
    // deleted.
    EXPECT_EQ(participant->delete_topic(t), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(participant->delete_contentfilteredtopic(f), RETCODE_OK);
}

}  // namespace
