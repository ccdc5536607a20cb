/*
 * Checks how JSON from the page becomes a TrayState or a message that says what did not fit.
 * decode_tray_state returns a variant, so each test first asks which side it holds and then
 * compares the content. Objects may leave out fields or carry unknown ones, and arrays give the
 * same fields by position. Wrong types, surplus array elements and oversized lists are refused as
 * a whole.
 */
#include <gtest/gtest.h>

#include "tray/tray_state.h"

using tesselyn::platform::Json;
using namespace tesselyn::tray;

namespace {

struct DecodeCase {
  const char* name;
  const char* json;
  TrayState expected;
};

TEST(TrayStateDecode, AcceptedForms) {
  // A missing field takes its default, so {} and [] both equal a default TrayState. A short array
  // fills fields from the front: ["Chat"] sets only the modality of a runner.
  const DecodeCase cases[] = {
      {"empty object", "{}", {}},
      {"extra key, no version", R"({"reachable":true,"colour":null,"x":[1]})", {true, "", {}, {}}},
      {"full object",
       R"({"reachable":true,"version":"1.2.3","runners":[{"modality":"Chat","model":"m","state":"healthy"}],"sessions":["a","b"]})",
       {true, "1.2.3", {{"Chat", "m", "healthy"}}, {"a", "b"}}},
      {"runner with missing fields and unknown key", R"({"runners":[{"model":"m","gpu":3}]})", {false, "", {{"", "m", ""}}, {}}},
      {"array form, all four", R"([true,"v",[["Image","sd","loading"]],["s"]])", {true, "v", {{"Image", "sd", "loading"}}, {"s"}}},
      {"array form, trailing defaults", R"([true,"v"])", {true, "v", {}, {}}},
      {"runner as short array", R"({"runners":[["Chat"]]})", {false, "", {{"Chat", "", ""}}, {}}},
      {"empty array", "[]", {}},
  };
  for (const auto& c : cases) {
    auto result = decode_tray_state(Json::parse(c.json));
    // The text after << is evaluated only when the check fails, and then the variant holds the
    // string, so reading it there does not throw.
    ASSERT_TRUE(std::holds_alternative<TrayState>(result)) << c.name << ": " << std::get<std::string>(result);
    EXPECT_EQ(std::get<TrayState>(result), c.expected) << c.name;
  }
}

TEST(TrayStateDecode, RejectedFormsNameTheMismatch) {
  // The path at the end leads to the innermost misfit: runners[0].state is a field of the first
  // runner, and sessions[1] the second entry. A misfit of the whole value is reported at `state`.
  // Null is refused although leaving the field out is accepted, and 1 does not pass for true.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"version":null})", "invalid type: null, expected a string at `version`"},
      {R"({"sessions":null})", "invalid type: null, expected a list of strings at `sessions`"},
      {R"({"reachable":"yes"})", "invalid type: string \"yes\", expected a boolean at `reachable`"},
      {R"({"reachable":1})", "invalid type: integer `1`, expected a boolean at `reachable`"},
      {R"({"sessions":["ok",5]})", "invalid type: integer `5`, expected a string at `sessions[1]`"},
      {R"({"runners":[{"state":false}]})", "invalid type: boolean `false`, expected a string at `runners[0].state`"},
      {R"({"runners":{}})", "invalid type: map, expected a list of tray runners at `runners`"},
      {R"({"runners":["Chat"]})", "invalid type: string \"Chat\", expected a tray runner at `runners[0]`"},
      {R"({"runners":[["a","b","c","d"]]})", "invalid length 4, expected at most 3 at `runners[0]`"},
      {R"([true,"v",[],[],5])", "invalid length 5, expected at most 4 at `state`"},
      {R"([null])", "invalid type: null, expected a boolean at `reachable`"},
      {R"("text")", "invalid type: string \"text\", expected a tray state (object or array) at `state`"},
      {"null", "invalid type: null, expected a tray state (object or array) at `state`"},
  };
  // The whole message is compared, so a change of wording in the decoder has to be made here too.
  for (const auto& [json, text] : cases) {
    auto result = decode_tray_state(Json::parse(json));
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << json;
    EXPECT_EQ(std::get<std::string>(result), text) << json;
  }
}

TEST(TrayStateDecode, HugeListsAreRefusedNotShown) {
  Json sessions = Json::array();
  // The <= makes one entry more than the limit, the smallest list that must be refused.
  for (std::size_t i = 0; i <= max_tray_list; ++i) sessions.push_back("s");
  auto too_many = decode_tray_state(Json{{"reachable", true}, {"sessions", sessions}});
  ASSERT_TRUE(std::holds_alternative<std::string>(too_many));
  EXPECT_NE(std::get<std::string>(too_many).find("too many entries at `sessions`"), std::string::npos);

  // Dropping one entry brings the list to exactly max_tray_list, which is still accepted in full
  // and not shortened.
  sessions.erase(sessions.size() - 1);
  auto at_limit = decode_tray_state(Json{{"reachable", true}, {"sessions", sessions}});
  ASSERT_TRUE(std::holds_alternative<TrayState>(at_limit));
  EXPECT_EQ(std::get<TrayState>(at_limit).sessions.size(), max_tray_list);
}

}  // namespace
