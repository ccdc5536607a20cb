/*
 * Unwraps two layers of Base64: the outer one gives the text of a minisign file, whose lines hold
 * Base64 again for the binary fields. Both readers check line counts, comment prefixes and exact
 * decoded sizes before they copy into the fixed arrays, so the copies stay in range. They return a
 * filled struct or a sentence that serves as the error. No signature is verified here;
 * globally_signed_text rebuilds the bytes the caller needs for the second check.
 */
#include "platform/updater/minisign_format.h"

#include <algorithm>

#include "base/base64.h"

namespace tesselyn::updater {
namespace {

constexpr std::size_t kKeyIdSize = 8;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// A minisign file's lines, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line end adds no empty line, but an empty line in the middle is kept, which matters
  // because the readers pick lines by index.
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A view without a copy: `bytes` must outlive the text and the lines cut from it.
std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  std::string symbols;
  for (char c : text)
    if (!is_space(c)) symbols.push_back(c);
  return base64_decode(symbols);
}

std::variant<MinisignKey, std::string> read_minisign_key(std::string_view public_key) {
  if (trim(public_key).empty()) return "this build has no updater public key (pubkey): updates are refused";
  const std::string refusal = "the updater public key (pubkey) is not a minisign public key";
  auto file = decode_base64(trim(public_key));
  if (!file) return refusal;
  auto lines = lines_of(as_text(*file));
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return refusal;
  auto raw = decode_base64(trim(lines[1]));
  MinisignKey key;
  // Two algorithm letters, the 8-byte id and the 32-byte key make 42 bytes. The size is tested
  // before the letters so that indexing is in range.
  if (!raw || raw->size() != 2 + kKeyIdSize + key.key.size() || (*raw)[0] != 'E' || (*raw)[1] != 'd') return refusal;
  std::copy_n(raw->begin() + 2, kKeyIdSize, key.id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdSize, key.key.size(), key.key.begin());
  return key;
}

std::variant<MinisignSignature, std::string> read_minisign_signature(std::string_view signature,
                                                                     const MinisignKey& key) {
  auto file = decode_base64(trim(signature));
  if (!file) return "the update signature is not Base64 text";
  auto lines = lines_of(as_text(*file));
  const std::string not_a_file = "the update signature is not a minisign signature file";
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: "))
    return not_a_file;
  MinisignSignature out;
  auto sig = decode_base64(trim(lines[1]));
  auto global = decode_base64(trim(lines[3]));
  // The signature line must decode to 2 + 8 + 64 = 74 bytes and the global one to 64.
  if (!sig || sig->size() != 2 + kKeyIdSize + out.signature.size() || !global || global->size() != out.global.size())
    return not_a_file;
  // Only the case of the second letter differs: "Ed" signs the file itself, "ED" its digest, and a
  // digest is what verify_minisign is given.
  if ((*sig)[0] == 'E' && (*sig)[1] == 'd') return "the update signature uses the legacy minisign format, which is refused";
  if ((*sig)[0] != 'E' || (*sig)[1] != 'D') return "the update signature names an unknown minisign algorithm";
  if (!std::equal(key.id.begin(), key.id.end(), sig->begin() + 2))
    return "the update signature was made with another key than the updater public key";
  std::copy_n(sig->begin() + 2 + kKeyIdSize, out.signature.size(), out.signature.begin());
  std::copy(global->begin(), global->end(), out.global.begin());
  // Not trimmed, since the global signature covers the comment's exact bytes.
  out.trusted_comment = std::string(lines[2].substr(std::string_view("trusted comment: ").size()));
  return out;
}

std::vector<std::uint8_t> globally_signed_text(const MinisignSignature& signature) {
  std::vector<std::uint8_t> text(signature.signature.begin(), signature.signature.end());
  text.insert(text.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  return text;
}

}  // namespace tesselyn::updater
