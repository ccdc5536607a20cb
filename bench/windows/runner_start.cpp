// Times one start of a console tool through the hidden runner: the fake tool that prints its
// argument, 20 times; prints the median and the slowest in milliseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/backend/console_tool.h"
#include "platform/windows/system/wide_text.h"

int main() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, length);
  folder.resize(folder.find_last_of(L'\\') + 1);
  const std::string tool = tesselyn::platform::windows::to_utf8(folder + L"fake_tool.exe");

  std::vector<double> milliseconds;
  for (int i = 0; i < 20; ++i) {
    const auto started = std::chrono::steady_clock::now();
    if (tesselyn::run_hidden_capture(tool, {"print", "x"}, 10) != "x") {
      std::fputs("the fake tool did not answer\n", stderr);
      return 1;
    }
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("%.1f %.1f\n", milliseconds[milliseconds.size() / 2], milliseconds.back());
  return 0;
}
