// A console tool of our own for the runner's tests: what it does is its first argument.
//   args             writes each further argument in UTF-8, each followed by a NUL byte
//   exit N           writes a line, exits with code N
//   print TEXT       writes TEXT
//   bytes N          writes N bytes
//   bad-utf8         writes a byte that is not UTF-8
//   sleep MS         sleeps, writes nothing
//   trickle          writes a byte every 10 ms, forever
//   stdin            writes "eof" when its standard input ends at once
//   grandchild MS    starts "sleep MS" with its own standard output, writes a line and exits
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

void write_out(const std::string& bytes) {
  DWORD written = 0;
  std::size_t done = 0;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (done < bytes.size() &&
         WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr))
    done += written;
}

std::string utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"args") {
    std::string out;
    for (int i = 2; i < argc; ++i) out += utf8(argv[i]) + '\0';
    write_out(out);
    return 0;
  }
  if (mode == L"exit" && argc > 2) {
    write_out("exiting\n");
    return static_cast<int>(std::wcstoul(argv[2], nullptr, 10));
  }
  if (mode == L"print" && argc > 2) {
    write_out(utf8(argv[2]));
    return 0;
  }
  if (mode == L"bytes" && argc > 2) {
    write_out(std::string(std::wcstoul(argv[2], nullptr, 10), 'x'));
    return 0;
  }
  if (mode == L"bad-utf8") {
    write_out("light\xff\n");
    return 0;
  }
  if (mode == L"sleep" && argc > 2) {
    Sleep(std::wcstoul(argv[2], nullptr, 10));
    return 0;
  }
  if (mode == L"trickle") {
    for (;;) {
      write_out(".");
      Sleep(10);
    }
  }
  if (mode == L"stdin") {
    char byte;
    DWORD n = 0;
    const BOOL read = ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr);
    write_out(!read || n == 0 ? "eof" : "data");
    return 0;
  }
  if (mode == L"grandchild" && argc > 2) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" sleep " + argv[2];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(startup.hStdOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
      return 3;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    write_out("parent\n");
    return 0;
  }
  return 2;
}
