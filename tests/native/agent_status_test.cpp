/*
 * Feeds whole response bodies to decode_status_answer, with no daemon or connection involved, and
 * checks which are accepted and with what version. Each row pairs a body with the expected
 * version, or with nothing when the body must be refused, and one parameterised test runs over the
 * rows. Together they ask for a single JSON object whose top-level daemonVersion is a string if
 * present and appears at most once.
 */
#include <gtest/gtest.h>

#include "agent/daemon_link.h"

namespace tesselyn::agent {
namespace {

struct StatusCase {
  // Becomes part of the test name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::string body;
  std::optional<std::string> version;  // nothing: undecodable
};

// Test names and failure messages show the case by its name.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class StatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTable, DecodesStrictly) {
  const auto answer = decode_status_answer(GetParam().body);
  // Tests for presence, not for text: "{}" is accepted and gives an empty version, which differs
  // from a refusal.
  if (GetParam().version) {
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->daemon_version, *GetParam().version);
  } else {
    // The message is built only when the check fails, which is when there is an answer to read.
    EXPECT_FALSE(answer.has_value()) << "decoded as " << answer->daemon_version;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, StatusTable,
    ::testing::Values(
        StatusCase{"empty_object", "{}", std::string("")},
        StatusCase{"version", R"({"daemonVersion":"1.4.2"})", std::string("1.4.2")},
        StatusCase{"version_not_trimmed", R"({"daemonVersion":" 1.4.2 "})", std::string(" 1.4.2 ")},
        StatusCase{"other_keys_of_any_type",
                   R"({"a":null,"b":[1,{"daemonVersion":7}],"daemonVersion":"2.0","c":{"daemonVersion":null},"d":1.5e3})",
                   std::string("2.0")},
        StatusCase{"escaped_key", R"({"daemon\u0056ersion":"3"})", std::string("3")},
        StatusCase{"white_space_around", " \n{\"daemonVersion\":\"1\"}\r\n\t ", std::string("1")},
        StatusCase{"version_null", R"({"daemonVersion":null})", std::nullopt},
        StatusCase{"version_number", R"({"daemonVersion":1})", std::nullopt},
        StatusCase{"version_bool", R"({"daemonVersion":true})", std::nullopt},
        StatusCase{"version_object", R"({"daemonVersion":{}})", std::nullopt},
        StatusCase{"version_array", R"({"daemonVersion":["1"]})", std::nullopt},
        StatusCase{"version_twice_same", R"({"daemonVersion":"1","daemonVersion":"1"})", std::nullopt},
        StatusCase{"version_twice_other", R"({"daemonVersion":"1","x":0,"daemonVersion":"2"})", std::nullopt},
        StatusCase{"trailing_text", R"({"daemonVersion":"1"} x)", std::nullopt},
        StatusCase{"two_values", R"({}{})", std::nullopt},
        StatusCase{"array", R"([])", std::nullopt},
        StatusCase{"string", R"("1.0")", std::nullopt},
        StatusCase{"number", "1", std::nullopt},
        StatusCase{"null", "null", std::nullopt},
        StatusCase{"empty_body", "", std::nullopt},
        StatusCase{"not_json", "<html>ok</html>", std::nullopt},
        StatusCase{"cut_short", R"({"daemonVersion":"1")", std::nullopt},
        StatusCase{"invalid_utf8_in_string", "{\"daemonVersion\":\"1\xff\"}", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tesselyn::agent
