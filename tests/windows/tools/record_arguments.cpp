// A stand-in for a system tool: writes its whole command line (UTF-8) to the file named by
// TESSELYN_RECORD_FILE and exits with 0, so a test can see how it was started.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t file[MAX_PATH];
  if (!GetEnvironmentVariableW(L"TESSELYN_RECORD_FILE", file, MAX_PATH)) return 2;
  const wchar_t* line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
  FILE* out = _wfopen(file, L"wb");
  if (!out) return 3;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return 0;
}
