// A NULL sequence of expression or query parameters, given to the functions
// that take one, stands for no parameters, as an empty sequence does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using NullParameters = Engine;

std::vector<std::string> names(const DDS_CStringSequence* s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < DDS_CStringSequence_size(s); ++i)
    out.push_back(DDSCString_c_str(DDS_CStringSequence_at(const_cast<DDS_CStringSequence*>(s), i)));
  return out;
}

// The caller's sequence with one stale entry, which a get replaces.
struct StaleParameters {
  StaleParameters() {
    DDS_CString* stale = DDSCString_from_cstr("stale");
    DDS_CStringSequence_push_back(sequence, stale);
    DDSCString_destroy(stale);
  }
  StaleParameters(const StaleParameters&) = delete;
  StaleParameters& operator=(const StaleParameters&) = delete;
  ~StaleParameters() { DDS_CStringSequence_destroy(sequence); }
  DDS_CStringSequence* sequence = DDS_CStringSequence_create();
};

TEST_F(NullParameters, AreNoExpressionParametersOfAContentFilteredTopic) {
  DDS_ContentFilteredTopic* filtered =
      DDS_DomainParticipant_create_contentfilteredtopic(c_participant, "Filtered", c_topic, "id > 3", nullptr);
  ASSERT_NE(filtered, nullptr);
  StaleParameters got;
  EXPECT_EQ(DDS_ContentFilteredTopic_get_expression_parameters(filtered, got.sequence), DDS_RETCODE_OK);
  EXPECT_EQ(names(got.sequence), std::vector<std::string>{});

  // Set after some: the list is emptied.
  StaleParameters some;
  ASSERT_EQ(DDS_ContentFilteredTopic_set_expression_parameters(filtered, some.sequence), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_ContentFilteredTopic_set_expression_parameters(filtered, nullptr), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_ContentFilteredTopic_get_expression_parameters(filtered, got.sequence), DDS_RETCODE_OK);
  EXPECT_EQ(names(got.sequence), std::vector<std::string>{});
  EXPECT_EQ(DDS_DomainParticipant_delete_contentfilteredtopic(c_participant, filtered), DDS_RETCODE_OK);
}

TEST_F(NullParameters, AreNoQueryParametersOfAQueryCondition) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  DDS_ReadCondition* query = DDS_DataReader_create_querycondition(r, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                                                  DDS_ALIVE_INSTANCE_STATE, "value > 5", nullptr);
  ASSERT_NE(query, nullptr);
  auto* core_query = dynamic_cast<ZORVEX::QueryCondition*>(reinterpret_cast<ZORVEX::ReadCondition*>(query));
  ASSERT_NE(core_query, nullptr);
  std::vector<std::string> parameters{"stale"};
  EXPECT_EQ(core_query->get_query_parameters(parameters), ZORVEX::RETCODE_OK);
  EXPECT_EQ(parameters, std::vector<std::string>{});

  // Otherwise a query condition like any other: it triggers on its masks.
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(query), 0);
  EXPECT_EQ(write(w, 1, 1), ZORVEX::RETCODE_OK);
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(query), 1);
  EXPECT_EQ(DDS_DataReader_delete_readcondition(r, query), DDS_RETCODE_OK);
}

}  // namespace
