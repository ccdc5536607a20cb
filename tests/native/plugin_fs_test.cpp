#include <gtest/gtest.h>

#include <sys/stat.h>

#include "agent_test_support.h"
#include "platform/plugins/fs.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn::testing;
using Kind = tesselyn::platform::InvokeResult::Kind;

InvokeRequest with_body(InvokeRequest request, const std::string& bytes) {
  request.body.assign(bytes.begin(), bytes.end());
  return request;
}

std::string error_of(const InvokeResult& r) { return r.kind == Kind::error ? r.error : "<no error>"; }

TEST(FsPlugin, ReadsAndWritesOnlyGrantedPaths) {
  TempDir dir;
  const auto picked = (dir / "picked.txt").string();
  const auto other = (dir / "other.txt").string();
  write_file(picked, "chosen bytes");
  write_file(other, "secret");
  auto& app = plugin_test_app();
  tesselyn::platform::grant_file_path(app, picked);

  auto read = call_registered(plugin_request("plugin:fs|read_file", {{"path", picked}}));
  ASSERT_EQ(read.kind, Kind::bytes) << read.error;
  EXPECT_EQ(bytes_text(read), "chosen bytes");

  const std::string refused[] = {other, (dir / "./other.txt").string(), (dir / "sub/../other.txt").string(),
                                 picked + "/..", "picked.txt", (dir.path()).string()};
  for (const auto& path : refused) {
    EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", path}})))
                  .find("path not allowed by the file scope"),
              std::string::npos)
        << path;
    auto write = with_body(plugin_request("plugin:fs|write_file", {{"path", path}, {"options", Json::object()}}), "x");
    EXPECT_NE(error_of(call_registered(write)).find("path not allowed by the file scope"), std::string::npos) << path;
  }
  EXPECT_EQ(read_file(other), "secret");
}

TEST(FsPlugin, GrantedPathMatchesInItsNormalForm) {
  TempDir dir;
  const auto picked = (dir / "a.bin").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), (dir / "x/../a.bin").string());
  EXPECT_TRUE(tesselyn::platform::file_path_granted(plugin_test_app(), picked));
  EXPECT_FALSE(tesselyn::platform::file_path_granted(plugin_test_app(), "a.bin"));
}

TEST(FsPlugin, WriteFileTruncatesOrAppends) {
  TempDir dir;
  const auto path = (dir / "save.json").string();
  write_file(path, "old content that is longer");
  tesselyn::platform::grant_file_path(plugin_test_app(), path);

  auto first = call_registered(with_body(plugin_request("plugin:fs|write_file", {{"path", path}}), "new"));
  ASSERT_EQ(first.kind, Kind::json) << first.error;
  EXPECT_EQ(read_file(path), "new");
  auto second = call_registered(
      with_body(plugin_request("plugin:fs|write_file", {{"path", path}, {"options", {{"append", true}}}}), "+more"));
  ASSERT_EQ(second.kind, Kind::json) << second.error;
  EXPECT_EQ(read_file(path), "new+more");
}

TEST(FsPlugin, OpenWriteCloseStreamsChunksInOrder) {
  TempDir dir;
  const auto path = (dir / "stream.bin").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), path);
  auto opened = call_registered(plugin_request(
      "plugin:fs|open", {{"path", path}, {"options", {{"create", true}, {"write", true}, {"truncate", true}}}}));
  ASSERT_EQ(opened.kind, Kind::json) << opened.error;
  Json rid = opened.value;
  for (const char* chunk : {"one,", "two,", "three"}) {
    auto written = call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", rid}}), chunk));
    ASSERT_EQ(written.kind, Kind::json) << written.error;
    EXPECT_EQ(written.value, std::string(chunk).size());
  }
  EXPECT_EQ(call_registered(plugin_request("plugin:resources|close", {{"rid", rid}})).kind, Kind::json);
  EXPECT_EQ(read_file(path), "one,two,three");
  // Closed: no more writes, and closing again is refused.
  EXPECT_EQ(error_of(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", rid}}), "x"))),
            "no open file with id " + rid.dump());
  EXPECT_EQ(error_of(call_registered(plugin_request("plugin:resources|close", {{"rid", rid}}))),
            "no resource with id " + rid.dump());
}

TEST(FsPlugin, FailuresAndBadArgumentsAreReported) {
  TempDir dir;
  const auto missing = (dir / "missing.txt").string();
  tesselyn::platform::grant_file_path(plugin_test_app(), missing);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", missing}}))).find("failed to read"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|open", {{"path", missing}, {"options", {{"read", true}}}})))
                .find("failed to open"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|read_file", {{"path", 3}}))).find("invalid args `path`"),
            std::string::npos);
  EXPECT_NE(error_of(call_registered(plugin_request("plugin:fs|write", {{"rid", "1"}}))).find("invalid args `rid`"),
            std::string::npos);
  // An HTTP request's number is not an open file.
  auto other = tesselyn::platform::add_resource(plugin_test_app(), std::make_shared<int>(1));
  EXPECT_EQ(error_of(call_registered(with_body(plugin_request("plugin:fs|write", {{"rid", other}}), "x"))),
            "no open file with id " + std::to_string(other));
}

}  // namespace
