/*
 * Checks the message shown when no display can be opened, which display_failure() builds from the
 * Wayland and X11 display names it is given. With both names present the message lists both,
 * Wayland first; with one it names that one, and with none it says which variables to look at.
 */
#include "platform/linux/display_failure.h"

#include <gtest/gtest.h>

namespace tesselyn::platform {
namespace {

struct Case {
  const char* wayland;
  const char* x11;
  const char* expected;
};

TEST(DisplayFailure, SaysWhichDisplayCouldNotBeOpenedOrThatThereIsNone) {
  const Case cases[] = {
      {nullptr, nullptr,
       "there is no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set): start Tesselyn inside a desktop "
       "session"},
      {"", "", "there is no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set): start Tesselyn inside a "
               "desktop session"},
      {nullptr, ":7", "the display \":7\" could not be opened: it has gone away or refuses the connection"},
      {"", ":7", "the display \":7\" could not be opened: it has gone away or refuses the connection"},
      {"wayland-1", nullptr,
       "the display \"wayland-1\" could not be opened: it has gone away or refuses the connection"},
      {"wayland-1", ":7",
       "the display \"wayland-1\" or \":7\" could not be opened: it has gone away or refuses the connection"},
  };
  // A null pointer must not be streamed as text, so the failure output prints (unset) in its
  // place.
  for (const auto& c : cases)
    EXPECT_EQ(display_failure(c.wayland, c.x11), c.expected)
        << "WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)") << " DISPLAY=" << (c.x11 ? c.x11 : "(unset)");
}

}  // namespace
}  // namespace tesselyn::platform
