// The event the single-instance helper's restarted copy sets once it has written its file.
#pragma once

#include <string>

#include "platform/windows/system/wide_text.h"

inline std::wstring written_event_name(const std::string& suffix) {
  return L"Local\\tesselyn-test-restart-written-" + tesselyn::platform::windows::to_wide_lossy(suffix);
}
