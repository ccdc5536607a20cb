/*
 * Connects the page's updater commands to the manifest check, the download and the install. A
 * check stores the update it finds in an UpdateHandle under a resource id, and the later commands
 * find it by that id, so a check has to come first. The slow work runs through spawn_blocking,
 * away from the main thread. stage leaves the verified package in the handle and install takes it
 * from there, so the combined command simply runs both. Errors travel as texts, with an empty one
 * meaning success.
 */
#include "platform/updater/updater_plugin.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/app_run.h"
#include "platform/backend/update_install.h"
#include "platform/bridge_message.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/resource_table.h"
#include "platform/updater/package_download.h"
#include "platform/updater/update_fetch.h"

namespace tesselyn::updater {
namespace {

using platform::App;
using platform::InvokeRequest;
using platform::Json;
using platform::Respond;

constexpr std::size_t manifest_limit = 1024 * 1024;

// A found update behind the page's resource id; one download or install at a time.
struct UpdateHandle {
  // Copied from the check, so the download uses the url, signature and public key known at that
  // time.
  Update update;
  UpdaterSettings settings;
  // Held for a whole download or install. A second command for the same update waits, then finds
  // whatever the first one left in `staged`.
  std::mutex busy;
  // Null until a package has been verified, and null again once it is installed.
  std::unique_ptr<StagedPackage> staged;
};

std::shared_ptr<UpdateHandle> handle_of(App& app, const Json& args) {
  auto rid = platform::rid_arg(args);
  return rid ? platform::find_typed_resource<UpdateHandle>(app, *rid) : nullptr;
}

// A missing key and a value that is not text both give an empty text, which later steps treat as
// not configured.
std::string text_of(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Downloads and verifies the package unless one is already staged. Progress goes to the page's
// channel a few times a second, each message with the bytes since the last one.
std::string stage(App& app, UpdateHandle& handle, std::optional<platform::ChannelRef> channel) {
  // A repeated download succeeds at once and sends no channel messages.
  if (handle.staged) return {};
  // Tested before the transfer, so no package is fetched that could not be verified afterwards.
  if (handle.settings.pubkey.find_first_not_of(" \t\r\n") == std::string::npos)
    return "this build has no updater public key (pubkey): updates are refused";
  auto target = update_destination();
  if (!target) return no_update_destination_reason();
  // Without a channel the messages are dropped and the download goes on.
  auto send = [&](Json message) {
    if (channel) platform::channel_send(app, *channel, std::move(message));
  };
  // The first chunk is reported at once, later ones are gathered. With 1000 bytes at 0 ms, 400 at
  // 100 ms and 600 at 260 ms, the page gets 1000, nothing, then 1000.
  ProgressPacer pacer;
  auto send_progress = [&](std::optional<std::uint64_t> bytes) {
    if (bytes) send({{"event", "Progress"}, {"data", {{"chunkLength", *bytes}}}});
  };
  DownloadEvents events{
      [&](std::optional<std::uint64_t> length) {
        send({{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
      },
      [&](std::uint64_t chunk) { send_progress(pacer.add(chunk, std::chrono::steady_clock::now())); },
      [&] {
        // The rest goes out before Finished, so the reported lengths add up to the bytes written.
        send_progress(pacer.flush());
        send({{"event", "Finished"}});
      }};
  auto staging = stage_package(handle.update, handle.settings.pubkey, *target, handle.settings.fetch, events);
  if (!staging.package) return staging.error;
  handle.staged = std::move(staging.package);
  return {};
}

std::string install(UpdateHandle& handle, const std::function<void()>& stop_daemon) {
  if (!handle.staged) return "the update has not been downloaded yet";
  auto installed = install_staged(*handle.staged, stop_daemon);
  if (!installed.ok()) return installed.error();
  // Dropped on success only; after a failure `staged` keeps its package for another attempt.
  handle.staged.reset();
  return {};
}

// A call without onEvent is valid and runs without progress messages.
std::optional<platform::ChannelRef> progress_channel(const InvokeRequest& request) {
  auto it = request.args.find("onEvent");
  return it == request.args.end() ? std::nullopt : platform::channel_of(request, *it);
}

// Runs `work` for the update named by the call, off the main thread.
void with_handle(App& app, const InvokeRequest& request, Respond respond,
                 std::function<std::string(UpdateHandle&)> work) {
  auto handle = handle_of(app, request.args);
  if (!handle) return respond(platform::fail("the update is unknown or was closed"));
  // The closure shares ownership of the handle, so the update survives if the page closes it while
  // the work is waiting or running.
  platform::spawn_blocking(app, [handle, respond = std::move(respond), work = std::move(work)] {
    std::lock_guard lock(handle->busy);
    auto error = work(*handle);
    respond(error.empty() ? platform::ok(nullptr) : platform::fail(error));
  });
}

// Test builds only: an extra certificate authority, so that the update feed can be a local server.
void apply_test_certificate_authority(FetchSettings& fetch) {
#ifdef TESSELYN_TEST_BUILD
  if (const char* file = std::getenv("TESSELYN_TEST_UPDATER_CA"); file && *file) fetch.test_ca_file = file;
#endif
}

}  // namespace

// Missing or malformed entries leave fields empty instead of failing here: an empty endpoint is
// reported by the check, an empty key by the download. Of several endpoints only the first is
// used.
UpdaterSettings updater_settings(const config::Config& config) {
  UpdaterSettings settings;
  apply_test_certificate_authority(settings.fetch);
  settings.current_version = config.version;
  auto updater = config.plugins.find("updater");
  if (updater == config.plugins.end() || !updater->is_object()) return settings;
  settings.pubkey = text_of(*updater, "pubkey");
  auto endpoints = updater->find("endpoints");
  if (endpoints != updater->end() && endpoints->is_array() && !endpoints->empty() && endpoints->front().is_string())
    settings.endpoint = endpoints->front().get<std::string>();
  return settings;
}

// The settings come by value because the call's headers and timeout are added to them; the
// caller's own stay unchanged.
ManifestReading check_for_update(UpdaterSettings settings, const Json& args) {
  if (settings.endpoint.empty()) return {std::nullopt, "this build names no update manifest"};
  // Headers that are absent or not an array are ignored, but one malformed pair fails the whole
  // check before anything is sent.
  if (auto headers = args.find("headers"); headers != args.end() && headers->is_array()) {
    for (const auto& pair : *headers) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return {std::nullopt, "invalid update request headers: each must be a [name, value] pair of texts"};
      // A colon is refused in the name alone, where it would end the name early; a value may
      // contain one.
      auto name = pair[0].get<std::string>(), value = pair[1].get<std::string>();
      // A line break would let a header smuggle further headers into the request.
      if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        return {std::nullopt, "invalid update request header: " + name};
      settings.fetch.headers.emplace_back(std::move(name), std::move(value));
    }
  }
  // Milliseconds become whole seconds, rounded down but at least 1: 1500 gives 1, 200 gives 1 and
  // 45000 gives 45. A missing, non-numeric, zero or negative timeout means 30 seconds.
  if (auto timeout = args.find("timeout"); timeout != args.end() && timeout->is_number() && *timeout > 0)
    settings.fetch.timeout_seconds = std::max<long>(1, static_cast<long>(timeout->get<double>() / 1000));
  else
    settings.fetch.timeout_seconds = 30;

  std::string body;
  auto fetched = fetch_text(settings.endpoint, settings.fetch, body, manifest_limit);
  if (!fetched.error.empty()) return {std::nullopt, fetched.error};
  return read_manifest(body, settings.current_version, update_platform_key());
}

Json update_answer(const Update& update, std::uint32_t rid) {
  return Json{{"rid", rid},
              {"currentVersion", update.current_version},
              {"version", update.version},
              {"date", update.date.empty() ? Json(nullptr) : Json(update.date)},
              {"body", update.notes},
              {"rawJson", update.raw}};
}

std::optional<std::uint32_t> keep_update(App& app, std::uint64_t page, const Update& update,
                                         const UpdaterSettings& settings) {
  auto handle = std::make_shared<UpdateHandle>();
  handle->update = update;
  handle->settings = settings;
  handle->settings.fetch.timeout_seconds = 0;  // a package may take long; stalls still fail
  return platform::add_typed_resource(app, page, std::move(handle));
}

void register_updater_plugin(App& app, std::function<void()> stop_daemon) {
  // Set up before the commands, which store and look up their handles in this table.
  platform::manage_resource_table<UpdateHandle>(app);
  // Done before a command can stage anything, so it cannot take away a package of this run.
  remove_stale_packages(update_destination());
  platform::register_plugin_command(app, "plugin:updater|check", [](App& app, const InvokeRequest& request, Respond respond) {
    auto settings = updater_settings(platform::app_context(app).config);
    // The worker may run after this handler has returned, so the request's arguments and page are
    // copied. `app` is held by reference and must outlive the work.
    platform::spawn_blocking(app, [&app, settings, args = request.args, page = request.page, respond = std::move(respond)] {
      auto reading = check_for_update(settings, args);
      if (!reading.error.empty()) return respond(platform::fail(reading.error));
      // Nothing newer is a success with null, which the page can tell apart from a failed check.
      if (!reading.update) return respond(platform::ok(nullptr));
      auto rid = keep_update(app, page, *reading.update, settings);
      if (!rid) return respond(platform::fail("the page that asked for the update check has gone"));
      respond(platform::ok(update_answer(*reading.update, *rid)));
    });
  });
  platform::register_plugin_command(app, "plugin:updater|download", [](App& app, const InvokeRequest& request, Respond respond) {
    // The channel is worked out now, while the request is still at hand, and travels in the
    // closure.
    with_handle(app, request, std::move(respond),
                [&app, channel = progress_channel(request)](UpdateHandle& h) { return stage(app, h, channel); });
  });
  platform::register_plugin_command(
      app, "plugin:updater|install", [stop_daemon](App& app, const InvokeRequest& request, Respond respond) {
        with_handle(app, request, std::move(respond), [stop_daemon](UpdateHandle& h) { return install(h, stop_daemon); });
      });
  platform::register_plugin_command(
      app, "plugin:updater|download_and_install", [stop_daemon](App& app, const InvokeRequest& request, Respond respond) {
        with_handle(app, request, std::move(respond),
                    [&app, channel = progress_channel(request), stop_daemon](UpdateHandle& h) {
                      // Both steps run under one lock, so no other command for this update comes
                      // between them. A failed download returns before install, and so before
                      // `stop_daemon` is passed on; an already staged package goes straight to the
                      // install.
                      auto error = stage(app, h, channel);
                      return error.empty() ? install(h, stop_daemon) : error;
                    });
      });
}

}  // namespace tesselyn::updater
