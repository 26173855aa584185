// The domain participant: one core call per function.
#include "quillmarc/dds_domain_participant.h"

#include <string>
#include <vector>

#include "binding/shapes.h"

using quillmarc::core;
using quillmarc::handle;
using quillmarc::text;
using Participant = ZORVEX::DomainParticipant;

extern "C" {

// QoS and listener.

DDS_ReturnCode_t DDS_DomainParticipant_get_qos(DDS_DomainParticipant* participant, DDS_DomainParticipantQos* qos) {
  // get_record is handed the core participant, the core's own getter as a member pointer and the
  // caller's record; the code it answers is the one this function answers.
  return quillmarc::get_record(core(participant), &Participant::get_qos, qos);
}

// The caller's record is read only, through set_record, and is handed to the core's set_qos; the
// participant's QoS changes only as far as the core accepts it.
DDS_ReturnCode_t DDS_DomainParticipant_set_qos(DDS_DomainParticipant* participant,
                                               const DDS_DomainParticipantQos* qos) {
  return quillmarc::set_record(core(participant), &Participant::set_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_qos_with_profile(DDS_DomainParticipant* participant,
                                                            const char* library_name, const char* profile_name,
                                                            const char* qos_name) {
  // The three names reach the core as the caller's pointers, with no conversion through text, so
  // whatever the core does with a NULL name holds here as well.
  return core(participant)->set_qos_with_profile(library_name, profile_name, qos_name);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_listener(DDS_DomainParticipant* participant,
                                                    const DDS_DomainParticipantListener* listener,
                                                    DDS_StatusMask mask) {
  // The listener implementation type named here is the same one named in get_listener below, so
  // the two calls go through the same template instance.
  return quillmarc::set_listener<DomainParticipantListenerImpl>(core(participant), listener, mask);
}

const DDS_DomainParticipantListener* DDS_DomainParticipant_get_listener(DDS_DomainParticipant* participant) {
  // The core participant is passed to the template, which answers a listener pointer; the
  // participant itself is not changed.
  return quillmarc::get_listener<DomainParticipantListenerImpl>(core(participant));
}

// Types and children.

DDS_ReturnCode_t DDS_DomainParticipant_registe_type(DDS_DomainParticipant* participant, const char* type_name,
                                                    const ZORVEX_TypeDescriptor* descriptor) {
  // The type name is converted with text into a std::string that lives until the end of the full
  // expression; the descriptor pointer reaches the core untouched.
  return core(participant)->register_type(text(type_name), descriptor);
}

DDS_Publisher* DDS_DomainParticipant_create_publisher(DDS_DomainParticipant* participant, const DDS_PublisherQos* qos,
                                                      const DDS_PublisherListener* listener, DDS_StatusMask mask) {
  // The Creation is built before the core call, so any exception from converting the QoS or
  // listener leaves before a publisher is asked for.
  quillmarc::Creation<DDS_PublisherQos, PublisherListenerImpl> c(qos, listener, mask);
  // The core receives the Creation's QoS, its bridge and its mask member, in that order; handle
  // turns the core's answer into the C handle the caller gets.
  return handle(core(participant)->create_publisher(c.qos(), c.bridge(), c.mask));
}

DDS_Publisher* DDS_DomainParticipant_create_publisher_with_qos_profile(DDS_DomainParticipant* participant,
                                                                       const char* library_name,
                                                                       const char* profile_name, const char* qos_name,
                                                                       const DDS_PublisherListener* listener,
                                                                       DDS_StatusMask mask) {
  // The bridge is made before the core call, so it exists when release() is evaluated as that
  // call's argument.
  auto bridge = quillmarc::make_bridge<PublisherListenerImpl>(listener);
  // The three profile names are passed as the caller gave them; only the listener goes through a
  // conversion.
  return handle(core(participant)->create_publisher_with_qos_profile(library_name, profile_name, qos_name,
                                                                     bridge.release(), mask));
}

DDS_ReturnCode_t DDS_DomainParticipant_delete_publisher(DDS_DomainParticipant* participant, DDS_Publisher* publisher) {
  // delete_child gets the core's member function for publishers and the caller's C handle; the
  // code answered is the one delete_child returns.
  return quillmarc::delete_child(core(participant), &Participant::delete_publisher, publisher);
}

DDS_Subscriber* DDS_DomainParticipant_create_subscriber(DDS_DomainParticipant* participant,
                                                        const DDS_SubscriberQos* qos,
                                                        const DDS_SubscriberListener* listener, DDS_StatusMask mask) {
  // The same order as for publishers: the QoS and listener are converted before the core creates
  // anything.
  quillmarc::Creation<DDS_SubscriberQos, SubscriberListenerImpl> c(qos, listener, mask);
  return handle(core(participant)->create_subscriber(c.qos(), c.bridge(), c.mask));
}

DDS_Subscriber* DDS_DomainParticipant_create_subscriber_with_qos_profile(DDS_DomainParticipant* participant,
                                                                         const char* library_name,
                                                                         const char* profile_name,
                                                                         const char* qos_name,
                                                                         const DDS_SubscriberListener* listener,
                                                                         DDS_StatusMask mask) {
  // Made before the core call, exactly as in the publisher's profile variant above.
  auto bridge = quillmarc::make_bridge<SubscriberListenerImpl>(listener);
  return handle(core(participant)->create_subscriber_with_qos_profile(library_name, profile_name, qos_name,
                                                                      bridge.release(), mask));
}

DDS_ReturnCode_t DDS_DomainParticipant_delete_subscriber(DDS_DomainParticipant* participant,
                                                         DDS_Subscriber* subscriber) {
  // Shares the pattern of delete_publisher, with the core's delete_subscriber as the member
  // function.
  return quillmarc::delete_child(core(participant), &Participant::delete_subscriber, subscriber);
}

DDS_Subscriber* DDS_DomainParticipant_get_builtin_subscriber(DDS_DomainParticipant* participant) {
  // No argument besides the participant: the core's built-in subscriber is wrapped through handle
  // as a C handle.
  return handle(core(participant)->get_builtin_subscriber());
}

// The type name is built before the topic name, which the core receives
// first.
DDS_Topic* DDS_DomainParticipant_create_topic(DDS_DomainParticipant* participant, const char* topic_name,
                                              const char* type_name, const DDS_TopicQos* qos,
                                              const DDS_TopicListener* listener, DDS_StatusMask mask) {
  // Built first of the three, ahead of the two strings, so a failure in it leaves neither text
  // converted.
  quillmarc::Creation<DDS_TopicQos, TopicListenerImpl> c(qos, listener, mask);
  const std::string type = text(type_name);
  const std::string name = text(topic_name);
  // The core receives the topic name before the type name, although type was built first.
  return handle(core(participant)->create_topic(name, type, c.qos(), c.bridge(), c.mask));
}

DDS_Topic* DDS_DomainParticipant_create_topic_with_qos_profile(DDS_DomainParticipant* participant,
                                                               const char* topic_name, const char* type_name,
                                                               const char* library_name, const char* profile_name,
                                                               const char* qos_name,
                                                               const DDS_TopicListener* listener,
                                                               DDS_StatusMask mask) {
  // The bridge is made before either name, so its conversion runs first when the topic is made
  // from a profile.
  auto bridge = quillmarc::make_bridge<TopicListenerImpl>(listener);
  const std::string type = text(type_name);
  const std::string name = text(topic_name);
  // Names are passed as std::string; library, profile and QoS names stay raw pointers.
  return handle(core(participant)->create_topic_with_qos_profile(name, type, library_name, profile_name, qos_name,
                                                                 bridge.release(), mask));
}

DDS_ReturnCode_t DDS_DomainParticipant_delete_topic(DDS_DomainParticipant* participant, DDS_Topic* topic) {
  return quillmarc::delete_child(core(participant), &Participant::delete_topic, topic);
}

// The parameters are converted first, then the filter and the name built. A
// NULL sequence is no parameters.
DDS_ContentFilteredTopic* DDS_DomainParticipant_create_contentfilteredtopic(
    DDS_DomainParticipant* participant, const char* name, DDS_Topic* related_topic, const char* filter_expression,
    const DDS_CStringSequence* expression_parameters) {
  // The sequence is converted before either text, so its copies exist before the filter is read.
  const std::vector<std::string> parameters = quillmarc::parameters(expression_parameters);
  const std::string filter = text(filter_expression);
  const std::string topic_name = text(name);
  // core(related_topic) converts the related topic's C handle inside the argument list, after the
  // three strings have been built.
  return handle(core(participant)->create_contentfilteredtopic(topic_name, core(related_topic), filter, parameters));
}

DDS_ReturnCode_t DDS_DomainParticipant_delete_contentfilteredtopic(DDS_DomainParticipant* participant,
                                                                   DDS_ContentFilteredTopic* content_filtered_topic) {
  // Same delete_child pattern, with the core's delete_contentfilteredtopic as the member function.
  return quillmarc::delete_child(core(participant), &Participant::delete_contentfilteredtopic,
                                 content_filtered_topic);
}

DDS_Topic* DDS_DomainParticipant_find_topic(DDS_DomainParticipant* participant, const char* topic_name,
                                            const DDS_Duration_t* timeout) {
  // timeout is dereferenced, so it must point at a duration; it is converted to the core's form
  // before the name is built.
  const ZORVEX::Duration_t wait = quillmarc::to_core(*timeout);
  const std::string name = text(topic_name);
  // The core waits up to wait for the topic; handle wraps whatever the core answers.
  return handle(core(participant)->find_topic(name, wait));
}

DDS_TopicDescription* DDS_DomainParticipant_lookup_topicdescription(DDS_DomainParticipant* participant,
                                                                    const char* name) {
  // The temporary string from text lives until the end of the full expression, which covers the
  // whole core lookup.
  return handle(core(participant)->lookup_topicdescription(text(name)));
}

DDS_ReturnCode_t DDS_DomainParticipant_delete_contained_entities(DDS_DomainParticipant* participant) {
  // The core's code is answered unchanged; this layer keeps no record of the children it deletes.
  return core(participant)->delete_contained_entities();
}

// Default QoS of the children.

DDS_ReturnCode_t DDS_DomainParticipant_set_default_publisher_qos(DDS_DomainParticipant* participant,
                                                                 const DDS_PublisherQos* qos) {
  // Default for publishers created afterwards without their own QoS, set through the same
  // set_record as the participant's own QoS.
  return quillmarc::set_record(core(participant), &Participant::set_default_publisher_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_get_default_publisher_qos(DDS_DomainParticipant* participant,
                                                                 DDS_PublisherQos* qos) {
  // Mirror of the setter above, filling the caller's record through get_record.
  return quillmarc::get_record(core(participant), &Participant::get_default_publisher_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_default_subscriber_qos(DDS_DomainParticipant* participant,
                                                                  const DDS_SubscriberQos* qos) {
  return quillmarc::set_record(core(participant), &Participant::set_default_subscriber_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_get_default_subscriber_qos(DDS_DomainParticipant* participant,
                                                                  DDS_SubscriberQos* qos) {
  return quillmarc::get_record(core(participant), &Participant::get_default_subscriber_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_default_topic_qos(DDS_DomainParticipant* participant,
                                                             const DDS_TopicQos* qos) {
  return quillmarc::set_record(core(participant), &Participant::set_default_topic_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_get_default_topic_qos(DDS_DomainParticipant* participant, DDS_TopicQos* qos) {
  // Like the publisher and subscriber getters, with the core's default topic getter.
  return quillmarc::get_record(core(participant), &Participant::get_default_topic_qos, qos);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_default_publisher_qos_with_profile(DDS_DomainParticipant* participant,
                                                                              const char* library_name,
                                                                              const char* profile_name,
                                                                              const char* qos_name) {
  // Profile names go to the core untouched, as in set_qos_with_profile.
  return core(participant)->set_default_publisher_qos_with_profile(library_name, profile_name, qos_name);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_default_subscriber_qos_with_profile(DDS_DomainParticipant* participant,
                                                                               const char* library_name,
                                                                               const char* profile_name,
                                                                               const char* qos_name) {
  return core(participant)->set_default_subscriber_qos_with_profile(library_name, profile_name, qos_name);
}

DDS_ReturnCode_t DDS_DomainParticipant_set_default_topic_qos_with_profile(DDS_DomainParticipant* participant,
                                                                          const char* library_name,
                                                                          const char* profile_name,
                                                                          const char* qos_name) {
  return core(participant)->set_default_topic_qos_with_profile(library_name, profile_name, qos_name);
}

// Participant-wide queries.

DDS_ReturnCode_t DDS_DomainParticipant_ignore_participant(DDS_DomainParticipant* participant,
                                                          const DDS_InstanceHandle_t* handle) {
  // The parameter named handle hides quillmarc::handle in these five functions; here handle means
  // the caller's instance handle, dereferenced and converted with to_core.
  return core(participant)->ignore_participant(quillmarc::to_core(*handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_ignore_topic(DDS_DomainParticipant* participant,
                                                    const DDS_InstanceHandle_t* handle) {
  return core(participant)->ignore_topic(quillmarc::to_core(*handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_ignore_publication(DDS_DomainParticipant* participant,
                                                          const DDS_InstanceHandle_t* handle) {
  return core(participant)->ignore_publication(quillmarc::to_core(*handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_ignore_subscription(DDS_DomainParticipant* participant,
                                                           const DDS_InstanceHandle_t* handle) {
  return core(participant)->ignore_subscription(quillmarc::to_core(*handle));
}

DDS_Boolean DDS_DomainParticipant_contains_entity(DDS_DomainParticipant* participant,
                                                  const DDS_InstanceHandle_t* handle) {
  // The core's answer is returned as a DDS_Boolean through the function's return type, with no
  // conversion helper.
  return core(participant)->contains_entity(quillmarc::to_core(*handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_get_discovered_participant_data(DDS_DomainParticipant* participant,
                                                                       DDS_ParticipantBuiltinTopicData* participant_data,
                                                                       const DDS_InstanceHandle_t* participant_handle) {
  // The converted handle is passed after the caller's record, as the extra argument that
  // get_record forwards to the core's getter.
  return quillmarc::get_record(core(participant), &Participant::get_discovered_participant_data, participant_data,
                               quillmarc::to_core(*participant_handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_get_discovered_topic_data(DDS_DomainParticipant* participant,
                                                                 DDS_TopicBuiltinTopicData* topic_data,
                                                                 const DDS_InstanceHandle_t* topic_handle) {
  // Same shape as the participant data query, for topic data.
  return quillmarc::get_record(core(participant), &Participant::get_discovered_topic_data, topic_data,
                               quillmarc::to_core(*topic_handle));
}

DDS_ReturnCode_t DDS_DomainParticipant_get_discovered_participants(DDS_DomainParticipant*,
                                                                   DDS_InstanceHandle_tSequence*) {
  // Neither argument is read, and the caller's sequence is left as it was.
  return DDS_RETCODE_UNSUPPORTED;
}

DDS_ReturnCode_t DDS_DomainParticipant_get_discovered_topics(DDS_DomainParticipant*, DDS_InstanceHandle_tSequence*) {
  return DDS_RETCODE_UNSUPPORTED;
}

DDS_ReturnCode_t DDS_DomainParticipant_assert_liveliness(DDS_DomainParticipant* participant) {
  return core(participant)->assert_liveliness();
}

DDS_DomainId_t DDS_DomainParticipant_get_domain_id(DDS_DomainParticipant* participant) {
  // The core's domain id is returned as DDS_DomainId_t.
  return core(participant)->get_domain_id();
}

// The clock is the core's static function: the participant is not used.
DDS_ReturnCode_t DDS_DomainParticipant_get_current_time(DDS_DomainParticipant*, DDS_Time_t* current_time) {
  ZORVEX::Time_t now;
  // Called through the class, not through an object, so the participant pointer is never read.
  const ZORVEX::ReturnCode_t rc = Participant::get_current_time(now);
  // Runs whatever code the core answered, so current_time is always overwritten with the converted
  // value of now.
  quillmarc::to_c(now, *current_time);
  return rc;
}
}
