// The system's dialogs under Wine's desktop, answered by a watchdog thread that types into them
// as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app_object.h"
#include "platform/backend/dialogs.h"
#include "platform/backend/main_loop.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/wide_text.h"
#include "desktop_test.h"

namespace tesselyn::platform {
namespace {

namespace fs = std::filesystem;

// Adds a folder with one file to the application object of DesktopTest. The dialogs run on the
// test's own thread, inside the main loop, while a second thread presses the key.
class Dialogs : public test::DesktopTest {
 protected:
  void SetUp() override {
    test::DesktopTest::SetUp();
    // The process number keeps test runs at the same time out of each other's folder.
    folder = fs::temp_directory_path() / (L"tesselyn-dialogs-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder);
    std::ofstream(folder / "picture.png") << "png";
  }
  void TearDown() override {
    fs::remove_all(folder);
    test::DesktopTest::TearDown();
  }

  // Shows the dialog, lets the watchdog press `key`, and returns what the dialog chose.
  std::vector<std::string> choose(const FileDialog& dialog, WORD key) {
    // The placeholder tells a callback that was not called from one that was given an empty list,
    // which is what cancelling gives.
    std::vector<std::string> chosen{"(no answer)"};
    // Started before the dialog, because this thread is then busy in the main loop until the
    // callback ends it. The watchdog waits about ten seconds for a dialog to show.
    std::thread watchdog(test::answer_dialog_with, key);
    show_file_dialog(app, dialog, [&](std::vector<std::string> paths) {
      chosen = std::move(paths);
      quit_main_loop(app);
    });
    run_main_loop(app);
    // A thread must be joined before its object is destroyed, or the program is terminated.
    watchdog.join();
    return chosen;
  }
  std::string in_folder(const wchar_t* name) const { return windows::to_utf8((folder / name).native()); }

  fs::path folder;
};

TEST_F(Dialogs, SavingTakesTheSuggestedNameInTheSuggestedFolder) {
  // The third value is a full path: its folder is where the dialog opens and its last part is the
  // suggested name, so Return alone must give the same path back.
  FileDialog dialog{FileDialog::Kind::save, "Save the transcript", in_folder(L"transcript.txt"), {{"Text", {"txt"}}}};
  EXPECT_EQ(choose(dialog, VK_RETURN), std::vector<std::string>{in_folder(L"transcript.txt")});
}

TEST_F(Dialogs, ACancelledDialogChoosesNothing) {
  FileDialog dialog{FileDialog::Kind::open_files, "", windows::to_utf8(folder.native()), {{"Pictures", {"png", "jpg"}}}, true};
  EXPECT_EQ(choose(dialog, VK_ESCAPE), std::vector<std::string>{});
}

TEST_F(Dialogs, AMessageIsAnsweredOnTheMainThreadOnceDismissed) {
  // Left empty until the callback runs, so a missing answer cannot pass for false.
  std::optional<bool> answer;
  DWORD answered_on = 0;
  std::thread watchdog(test::answer_dialog_with, VK_RETURN);
  show_message_dialog(app, "The <b>model</b> & its files were removed.", std::string("Models"), MessageKind::warning,
                      [&](bool ok) {
                        answer = ok;
                        answered_on = GetCurrentThreadId();
                        quit_main_loop(app);
                      });
  run_main_loop(app);
  watchdog.join();
  EXPECT_EQ(answer, true);
  // The loop ran on this thread, so equal numbers show that the answer was delivered through it
  // and not from a helper thread.
  EXPECT_EQ(answered_on, GetCurrentThreadId());
}

}  // namespace
}  // namespace tesselyn::platform
