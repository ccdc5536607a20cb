// The program as a user installs it, under Wine (run_program_tests.sh installs it from its
// installer into a fresh prefix first). With a stand-in web view runtime registered where the
// runtime's installer registers it, the program finds the runtime's client library through the
// registry alone, makes its window and shows the application's page. With no runtime registered,
// or one whose library does not work, it says which in a message box and ends as a panic does:
// its crash record names what it tried, and its exit code is 101.
#include <windows.h>

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "find_dialog.h"

namespace {

namespace fs = std::filesystem;

// The stable channel's registration, in the registry's 32-bit view of the machine (where the
// runtime's installer writes on 64-bit Windows) and for this user.
constexpr const wchar_t* kMachineStableKey =
    L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kUserStableKey =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// A path of the build machine, as Wine shows it (its root is drive Z:).
fs::path host_path(const char* path) { return fs::path(L"Z:" + fs::path(path).wstring()).make_preferred(); }

fs::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) found = path;
  CoTaskMemFree(path);
  return found;
}

// The program where its installer put it.
fs::path installed_program() { return known_folder(FOLDERID_ProgramFiles) / L"Tesselyn" / TESSELYN_PROGRAM_FILE; }

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string narrow(const std::wstring& text) {
  std::string out(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

// Every text shown in `dialog`'s static controls, one after another.
std::wstring dialog_text(HWND dialog) {
  std::wstring text;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[32]{};
        GetClassNameW(child, name, 32);
        if (std::wstring(name) != L"Static") return TRUE;
        wchar_t line[1024]{};
        GetWindowTextW(child, line, 1024);
        *reinterpret_cast<std::wstring*>(data) += line;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// A bound for each wait, far above what a loaded machine needs: it turns a program that never
// does what is waited for into a failure instead of a hang.
constexpr DWORD kPatience = 120'000;

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(installed_program())) << "the installer put the program in place";
    folder = fs::temp_directory_path() / (L"tesselyn-installed-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder / L"profile");
    report = folder / L"report.txt";
    event_name = L"tesselyn-installed-navigated-" + std::to_wstring(GetCurrentProcessId());
    navigated = CreateEventW(nullptr, TRUE, FALSE, event_name.c_str());
    ASSERT_NE(navigated, nullptr);
  }
  void TearDown() override {
    if (started.hProcess) {
      TerminateProcess(started.hProcess, 1);
      WaitForSingleObject(started.hProcess, kPatience);
      CloseHandle(started.hThread);
      CloseHandle(started.hProcess);
    }
    for (const auto& [root, key] : registered) RegDeleteTreeW(root, key);
    CloseHandle(navigated);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Lays out a runtime folder of `version` holding the stand-in client library of the build's
  // `variant`, and registers it for the stable channel under `root`\`key`.
  void register_runtime(const char* variant, HKEY root, const wchar_t* key, const wchar_t* version = L"130.0.2849.80") {
    const fs::path runtime = folder / L"EdgeWebView" / L"Application" / version;
    fs::create_directories(runtime / L"EBWebView" / L"x64");
    fs::copy_file(host_path(FAKE_RUNTIME_DIR) / variant / FAKE_RUNTIME_VERSION / L"EBWebView" / L"x64" /
                      L"EmbeddedBrowserWebView.dll",
                  runtime / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll");
    const std::wstring value = runtime.wstring();
    ASSERT_EQ(RegSetKeyValueW(root, key, L"EBWebView", REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    registered.emplace_back(root, key);
  }

  // Starts the installed program with a profile folder of its own, the stand-in's report file and
  // event named for it.
  void start() {
    const wchar_t* names[] = {L"USERPROFILE", L"FAKE_WEBVIEW2_REPORT", L"FAKE_WEBVIEW2_NAVIGATED"};
    const std::wstring values[] = {(folder / L"profile").wstring(), report.wstring(), event_name};
    std::wstring ours[3];
    for (int i = 0; i < 3; ++i) {
      wchar_t value[1024]{};
      if (const DWORD had = GetEnvironmentVariableW(names[i], value, 1024); had > 0 && had < 1024) ours[i] = value;
      SetEnvironmentVariableW(names[i], values[i].c_str());
    }
    std::wstring command = L"\"" + installed_program().wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const BOOL ok =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    // The test's own environment is put back at once.
    for (int i = 0; i < 3; ++i) SetEnvironmentVariableW(names[i], ours[i].empty() ? nullptr : ours[i].c_str());
    ASSERT_TRUE(ok) << "the installed program starts";
  }

  // Waits for the program's message box, gives its text, and answers it; empty when the program
  // ended (or the wait ran out) without one.
  std::wstring answer_message_box() {
    for (DWORD waited = 0; waited < kPatience; waited += 20) {
      if (HWND dialog = tesselyn::platform::test::find_dialog(started.dwProcessId)) {
        wchar_t caption[256]{};
        GetWindowTextW(dialog, caption, 256);
        const std::wstring text = std::wstring(caption) + L"\n" + dialog_text(dialog);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return text;
      }
      // Waiting on the process between looks: a program that ends without a box ends the wait.
      if (WaitForSingleObject(started.hProcess, 20) == WAIT_OBJECT_0) return L"";
    }
    return L"";
  }

  // The program's exit code once it ended; STILL_ACTIVE when it did not.
  DWORD exit_code() {
    if (WaitForSingleObject(started.hProcess, kPatience) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.hProcess, &code);
    return code;
  }

  std::string crash_record() { return read_file(folder / L"profile" / L".tesselyn" / L"window-crash.txt"); }

  fs::path folder, report;
  std::wstring event_name;
  HANDLE navigated = nullptr;
  PROCESS_INFORMATION started{};
  std::vector<std::pair<HKEY, const wchar_t*>> registered;
};

TEST_F(InstalledProgram, FindsTheRegisteredRuntimeAndShowsTheApplicationsPage) {
  register_runtime("working", HKEY_LOCAL_MACHINE, kMachineStableKey);
  start();
  // The navigation's event; the program's end, or a message box it shows instead, ends the wait.
  const HANDLE either[] = {navigated, started.hProcess};
  DWORD woke = WAIT_TIMEOUT;
  std::wstring shown;
  for (DWORD waited = 0; woke == WAIT_TIMEOUT && shown.empty() && waited < kPatience; waited += 20) {
    woke = WaitForMultipleObjects(2, either, FALSE, 20);
    if (woke == WAIT_TIMEOUT && tesselyn::platform::test::find_dialog(started.dwProcessId)) shown = answer_message_box();
  }
  ASSERT_EQ(woke, WAIT_OBJECT_0) << "the program asked the runtime's view for a page\n"
                                 << narrow(shown) << "\n"
                                 << read_file(report) << crash_record();
  const auto lines = lines_of(read_file(report));
  ASSERT_EQ(lines.size(), 3u) << read_file(report);
  // The environment for the installed runtime, with the profile in this user's local data.
  const std::string local_data = narrow(known_folder(FOLDERID_LocalAppData).wstring());
  EXPECT_TRUE(lines[0].starts_with("create 0 " + local_data + "\\")) << lines[0];
  // The view inside the program's own window.
  EXPECT_EQ(lines[1], "window TesselynMainWindow " + std::to_string(started.dwProcessId));
  EXPECT_EQ(lines[2], "navigate tesselyn://localhost/index.html");
  EXPECT_EQ(tesselyn::platform::test::find_dialog(started.dwProcessId), nullptr) << "no message box";
  EXPECT_FALSE(fs::exists(folder / L"profile" / L".tesselyn" / L"window-crash.txt"));
}

struct Refusal {
  const char* name;
  const char* variant;  // the stand-in registered for this user; none: nothing registered
  const wchar_t* says;  // part of the message box's text
  const char* record;   // the start of the crash record
};

class RefusingProgram : public InstalledProgram, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusingProgram, SaysWhatIsMissingAndEndsWithItsCrashRecord) {
  const Refusal& c = GetParam();
  if (c.variant) register_runtime(c.variant, HKEY_CURRENT_USER, kUserStableKey);
  start();
  const std::wstring shown = answer_message_box();
  EXPECT_TRUE(shown.starts_with(L"Tesselyn\n")) << narrow(shown);
  EXPECT_NE(shown.find(c.says), std::wstring::npos) << narrow(shown);
  EXPECT_EQ(exit_code(), 101u);
  const std::string record = crash_record();
  EXPECT_TRUE(record.starts_with(c.record)) << record;
  // The library that did not work, by its path.
  if (c.variant) {
    EXPECT_NE(record.find("\\EBWebView\\x64\\EmbeddedBrowserWebView.dll lacks its functions)"), std::string::npos)
        << record;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusingProgram,
    ::testing::Values(
        Refusal{"nothing_registered", nullptr, L"it is not installed on this computer",
                "window panicked: error while building Tesselyn: the WebView2 runtime is not installed "
                "(WebView2Loader.dll beside the program is missing; no runtime registered in any release channel)"},
        Refusal{"a_library_without_its_function", "without_create",
                L"found the Microsoft Edge WebView2 Runtime but could not start it",
                "window panicked: error while building Tesselyn: the WebView2 runtime could not be started "
                "(WebView2Loader.dll beside the program is missing; stable channel for this user: "}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
