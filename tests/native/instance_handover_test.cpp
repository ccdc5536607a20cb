#include <gtest/gtest.h>

#include "platform/instance_handover.h"

using namespace tesselyn::platform;

TEST(InstanceHandover, WhatIsSentIsWhatIsRead) {
  const Handover sent{{"--open", "tesselyn://x", "", "two words", "\xc3\xbc"}, "/home/u/f\xc3\xbcr"};
  const std::string line = handover_line(sent);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line, whatever the arguments hold
  const auto read = read_handover(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->args, sent.args);
  EXPECT_EQ(read->cwd, sent.cwd);
}

TEST(InstanceHandover, ReceivedLines) {
  struct Case {
    const char* line;
    bool read;
    std::vector<std::string> args;
    std::string cwd;
  } cases[] = {
      {"", false, {}, ""},
      {"not json", false, {}, ""},
      {"[\"a\"]", false, {}, ""},
      {"{\"args\":[\"a\",1,null,\"b\"],\"cwd\":\"/c\"}", true, {"a", "b"}, "/c"},
      {"{\"args\":\"a\",\"cwd\":7}", true, {}, ""},
      {"{}", true, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = read_handover(c.line);
    ASSERT_EQ(read.has_value(), c.read);
    if (!read) continue;
    EXPECT_EQ(read->args, c.args);
    EXPECT_EQ(read->cwd, c.cwd);
  }
}

TEST(InstanceHandover, TextThatIsNotUtf8IsReplacedNotRefused) {
  const auto read = read_handover(handover_line({{"a\xff"}, "/\xfe"}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->args, std::vector<std::string>{"a\xef\xbf\xbd"});
  EXPECT_EQ(read->cwd, "/\xef\xbf\xbd");
}
