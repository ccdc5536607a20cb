#include <nlohmann/json.hpp>

#include "agent/daemon_link.h"

namespace tesselyn::agent {
namespace {

using Json = nlohmann::json;

// Walks the answer once, looking only at the top-level `daemonVersion`; returning false stops
// the parse and makes the answer undecodable.
struct StatusReader : nlohmann::json_sax<Json> {
  int depth = 0;
  bool version_next = false;
  bool version_seen = false;
  std::string version;

  // A value at the top level must open an object; one after the `daemonVersion` key must be a string.
  bool scalar() {
    if (depth == 0 || version_next) return false;
    return true;
  }
  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return false; }
  bool string(string_t& value) override {
    if (depth == 0) return false;
    if (version_next) {
      version = value;
      version_next = false;
    }
    return true;
  }
  bool start_object(std::size_t) override {
    if (version_next) return false;
    ++depth;
    return true;
  }
  bool key(string_t& name) override {
    if (depth == 1 && name == "daemonVersion") {
      if (version_seen) return false;
      version_seen = version_next = true;
    }
    return true;
  }
  bool end_object() override {
    --depth;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth == 0 || version_next) return false;
    ++depth;
    return true;
  }
  bool end_array() override {
    --depth;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

std::optional<StatusAnswer> decode_status_answer(std::string_view body) {
  StatusReader reader;
  // Strict: one value, then nothing but white space.
  if (!Json::sax_parse(body, &reader, Json::input_format_t::json, true)) return std::nullopt;
  return StatusAnswer{reader.version};
}

}  // namespace tesselyn::agent
