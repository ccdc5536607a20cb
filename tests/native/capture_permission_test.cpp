/*
 * Checks which capture requests are granted, given the address of the top frame and the devices
 * asked for. Each table row becomes one test that passes both to answer_capture_request. The
 * single row that is allowed asks for the microphone alone, from the app's own scheme and host.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "platform/capture_permission.h"

using namespace tesselyn::platform;

namespace {

struct Case {
  const char* name;
  const char* top_frame_uri;
  CaptureRequest request;
  PermissionAnswer expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CaptureRequests : public testing::TestWithParam<Case> {};

TEST_P(CaptureRequests, OnlyTheMicrophoneOfTheAppsOwnPage) {
  const Case& c = GetParam();
  EXPECT_EQ(answer_capture_request(c.top_frame_uri, c.request), c.expected) << c.name;
}

// The flags stand for microphone, camera and screen, in that order.
constexpr CaptureRequest kMicrophone{true, false, false};

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureRequests,
    testing::Values(
        Case{"microphone on the app's page", "tesselyn://localhost/index.html", kMicrophone, PermissionAnswer::allow},
        Case{"camera too", "tesselyn://localhost/index.html", {true, true, false}, PermissionAnswer::deny},
        Case{"camera alone", "tesselyn://localhost/index.html", {false, true, false}, PermissionAnswer::deny},
        Case{"the screen", "tesselyn://localhost/index.html", {false, false, true}, PermissionAnswer::deny},
        Case{"the screen's sound", "tesselyn://localhost/index.html", {true, false, true}, PermissionAnswer::deny},
        Case{"nothing named", "tesselyn://localhost/index.html", {}, PermissionAnswer::deny},
        Case{"a foreign page", "https://example.com/", kMicrophone, PermissionAnswer::deny},
        Case{"a local service", "http://127.0.0.1:8188/", kMicrophone, PermissionAnswer::deny},
        Case{"another host of the scheme", "tesselyn://evil/index.html", kMicrophone, PermissionAnswer::deny},
        Case{"a look-alike host", "tesselyn://localhost.example/", kMicrophone, PermissionAnswer::deny},
        Case{"no page yet", "", kMicrophone, PermissionAnswer::deny}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      // GoogleTest names may hold only letters, digits and underscores, so "camera too" becomes
      // "camera_too". Row names must still differ after this.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      // The cast above matters because isalnum is undefined for negative char values.
      return name;
    });

}  // namespace
