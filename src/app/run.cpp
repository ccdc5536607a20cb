#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "agent/daemon_link.h"
#include "app/host_commands.h"
#include "app/setup.h"
#include "config/app_context.h"
#include "platform/backend/environment.h"
#include "platform/backend/single_instance.h"
#include "platform/backend/threads.h"
#include "platform/plugins/app_info.h"
#include "platform/plugins/dialog.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/http.h"
#include "platform/plugins/notification.h"
#include "platform/plugins/opener.h"
#include "platform/plugins/path.h"
#include "platform/plugins/process.h"
#include "platform/plugins/resources.h"
#include "platform/updater/updater_plugin.h"
#include "system/crash_record.h"
#include "system/panic.h"

namespace tesselyn {

namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  platform::EmbeddedAssets assets;
  std::shared_ptr<const config::AppContext> context;
  bool panicked = false;
};

void build_context(ContextJob& job) {
  try {
#ifdef TESSELYN_TEST_BUILD
    // Lets an end-to-end test prove how a failing context is handled.
    if (platform::environment_variable("TESSELYN_TEST_PANIC_IN_CONTEXT"))
      panic("the application context could not be built");
#endif
    job.context = std::make_shared<const config::AppContext>(config::build_app_context(std::move(job.assets)));
  } catch (const PanicUnwind&) {
    job.panicked = true;
  } catch (const std::exception& e) {
    report_panic(PanicInfo{e.what(), __FILE__, __LINE__, current_thread_name()});
    job.panicked = true;
  }
}

// Built on a thread with a large stack, as the generated context may need it; joined at once.
std::shared_ptr<const config::AppContext> build_context_on_large_stack() {
  ContextJob job;
  job.assets = platform::web_assets();
  if (!platform::run_on_thread_with_stack(kContextStack, "app-context", [&job] { build_context(job); }))
    panic("unable to create thread with 8MiB stack");
  if (job.panicked) {
    std::fprintf(stderr, "the generated application context panicked while it was created\n");
    std::fflush(nullptr);
    std::_Exit(101);
  }
  return job.context;
}

}  // namespace

bool wait_for_exit_work(ExitWork work, int rounds, std::chrono::milliseconds step) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([work = std::move(work), done] { work(done); }).detach();
  for (int round = 0; round < rounds; ++round) {
    if (done->load()) return true;
    std::this_thread::sleep_for(step);
  }
  return done->load();
}

void on_run_event(platform::App&, const platform::RunEvent& event) {
  if (event.kind != platform::RunEvent::Kind::exit) return;
  wait_for_exit_work(agent::shutdown_and_signal);
}

void focus_on_second_instance(platform::App& app, const std::vector<std::string>&, const std::string&) {
  show_main_window(app);
}

void register_plugins(platform::App& app) {
  platform::register_opener_plugin(app);
  platform::register_dialog_plugin(app);
  platform::register_fs_plugin(app);
  platform::register_http_plugin(app);
  updater::register_updater_plugin(app, [] { agent::request_daemon_shutdown(); });
  platform::register_process_plugin(app);
  platform::register_notification_plugin(app);
  // Start at login needs no registration: the host commands and the setup hook use it directly.
  // The shell's own modules the page may call.
  platform::register_app_plugin(app);
  platform::register_path_plugin(app);
  platform::register_resources_plugin(app);
}

void run(int argc, char** argv) {
  // First of all, so that every later panic, on any thread, leaves a crash record.
  install_crash_record_hook();
  route_uncaught_exceptions_to_panic_hook();

  platform::App& app = platform::create_app(platform::program_arguments(argc, argv));
  // Single instance first: a second start hands over before anything else is set up.
  platform::register_single_instance(app, config::app_identifier(), focus_on_second_instance);
  register_plugins(app);

  platform::set_invoke_handler(app, invoke_handler);
  platform::set_setup_hook(app, setup_app);
  platform::set_window_event_handler(app, hide_on_close);

  auto context = build_context_on_large_stack();

  if (auto built = platform::build_app(app, context); !built.ok())
    panic("error while building Tesselyn: " + built.error());
  platform::run_app(app, on_run_event);
}

void run_program(int argc, char** argv) {
  try {
    run(argc, argv);
  } catch (const PanicUnwind&) {
    std::fflush(nullptr);
    std::_Exit(101);
  }
}

}  // namespace tesselyn
