// Topic descriptions, topics and content-filtered topics: one core call per
// function.
#include "quillmarc/dds_topic.h"

#include <string>
#include <vector>

#include "binding/shapes.h"

using quillmarc::core;
using quillmarc::handle;

extern "C" {

const char* DDS_TopicDescription_get_name(DDS_TopicDescription* topic_description) {
  return core(topic_description)->get_name();
}

const char* DDS_TopicDescription_get_type_name(DDS_TopicDescription* topic_description) {
  return core(topic_description)->get_type_name();
}

DDS_DomainParticipant* DDS_TopicDescription_get_participant(DDS_TopicDescription* topic_description) {
  return handle(core(topic_description)->get_participant());
}

DDS_ReturnCode_t DDS_Topic_get_qos(DDS_Topic* topic, DDS_TopicQos* qos) {
  // The core fills a default-constructed record, and the caller's record receives it whatever code
  // the core returns.
  return quillmarc::get_record(core(topic), &ZORVEX::Topic::get_qos, qos);
}

DDS_ReturnCode_t DDS_Topic_set_qos(DDS_Topic* topic, const DDS_TopicQos* qos) {
  // The C record is always read and converted; passing DDS_TOPIC_QOS_DEFAULT here is not treated
  // as a request for the core's default.
  return quillmarc::set_record(core(topic), &ZORVEX::Topic::set_qos, qos);
}

DDS_ReturnCode_t DDS_Topic_set_qos_with_profile(DDS_Topic* topic, const char* library_name,
                                                const char* profile_name, const char* qos_name) {
  return core(topic)->set_qos_with_profile(library_name, profile_name, qos_name);
}

DDS_ReturnCode_t DDS_Topic_set_listener(DDS_Topic* topic, const DDS_TopicListener* listener, DDS_StatusMask mask) {
  // Each call makes a new bridge and hands it to the core.
  return quillmarc::set_listener<TopicListenerImpl>(core(topic), listener, mask);
}

const DDS_TopicListener* DDS_Topic_get_listener(DDS_Topic* topic) {
  // Null when the topic has no listener, or its listener is not a TopicListenerImpl bridge.
  return quillmarc::get_listener<TopicListenerImpl>(core(topic));
}

DDS_ReturnCode_t DDS_Topic_get_inconsistent_topic_status(DDS_Topic* topic, DDS_InconsistentTopicStatus* status) {
  return quillmarc::get_record(core(topic), &ZORVEX::Topic::get_inconsistent_topic_status, status);
}

DDS_Topic* DDS_ContentFilterTopic_get_related_topic(DDS_ContentFilteredTopic* content_filtered_topic) {
  return handle(core(content_filtered_topic)->get_related_topic());
}

DDS_ReturnCode_t DDS_ContentFilteredTopic_get_expression_parameters(DDS_ContentFilteredTopic* content_filtered_topic,
                                                                    DDS_CStringSequence* expression_parameters) {
  std::vector<std::string> parameters;
  const ZORVEX::ReturnCode_t rc = core(content_filtered_topic)->get_expression_parameters(parameters);
  // The conversion runs whatever rc says, so on failure the caller's sequence still gets whatever
  // the core left in parameters, possibly nothing; the cast to const selects the conversion from
  // core strings to the C sequence.
  DDSTypeConvert::convert(static_cast<const std::vector<std::string>&>(parameters), *expression_parameters);
  return rc;
}

// A NULL sequence is no parameters.
DDS_ReturnCode_t DDS_ContentFilteredTopic_set_expression_parameters(DDS_ContentFilteredTopic* content_filtered_topic,
                                                                    const DDS_CStringSequence* expression_parameters) {
  // parameters() turns a NULL sequence into an empty vector before the core call; otherwise the
  // strings are copied in order.
  return core(content_filtered_topic)->set_expression_parameters(quillmarc::parameters(expression_parameters));
}
}
