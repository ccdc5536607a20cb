/*
 * Pins down how Result and Done tell success from failure: by which of the two they hold, not by
 * the text or the truth of the content.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselyn {
namespace {

TEST(Result, AValueAndAFailureOfTheSameTextStayApart) {
  const Result<std::string> value = std::string("disk full");
  const Result<std::string> failed = Failure{"disk full"};
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, "disk full");
  EXPECT_EQ(value->size(), 9u);
  // error() may be called on a success and is then empty, so ok() is what decides.
  EXPECT_EQ(value.error(), "");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "disk full");
  EXPECT_FALSE(value == failed);
}

TEST(Result, AFalseValueIsStillASuccess) {
  // With a bool inside, ok() says whether there is an answer and * gives the answer itself.
  const Result<bool> off = false;
  ASSERT_TRUE(off.ok());
  EXPECT_FALSE(*off);
  EXPECT_TRUE(off == Result<bool>(false));
  EXPECT_FALSE(off == Result<bool>(true));
  EXPECT_FALSE(off == Result<bool>(Failure{""}));
}

TEST(Result, DoneSucceedsUnlessGivenAFailureEvenWithoutWords) {
  const Done done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(done.error(), "");
  // An empty message still makes a failure, although error() then reads the same as for done.
  const Done silent = Failure{""};
  EXPECT_FALSE(silent.ok());
  const Done refused = Failure{"access denied"};
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "access denied");
  EXPECT_FALSE(done == silent);
  EXPECT_FALSE(silent == refused);
  EXPECT_TRUE(refused == Done(Failure{"access denied"}));
}

TEST(Result, TheValueCanBeTakenAndChangedInPlace) {
  Result<std::string> text = std::string("a");
  // Both -> and * reach the stored string itself, so the two appends add up to "abc".
  text->append("b");
  *text += "c";
  EXPECT_EQ(*text, "abc");
}

}  // namespace
}  // namespace tesselyn
