// Build-time tool: turns a folder of files into a generated C++ table that the program links.
//
//   embed_assets web <folder> <out.cpp>   every file Brotli-compressed (quality 11), plus the
//                                         content-security-policy hash sources of every script
//                                         and of the inline scripts of every HTML page
//   embed_assets web-deflate <folder> <out.cpp>
//                                         the same, but zlib-compressed (level 9): the Windows
//                                         build's codec
//   embed_assets raw <folder> <out.cpp>   every file as it is (icons)
//
// Keys are the paths below the folder with a leading "/", sorted so the program can look
// them up by binary search.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <glib.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string key;
  std::string plain;
  std::string stored;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string brotli(const std::string& plain) {
  size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) size = plain.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                             reinterpret_cast<const uint8_t*>(plain.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string deflate(const std::string& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("deflate compression failed");
  out.resize(size);
  return out;
}

// "'sha256-<base64>'": the hash-source form of a content security policy.
std::string hash_source(const std::string& text) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, length);
  std::string out = std::string("'sha256-") + b64 + "'";
  g_free(b64);
  return out;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Texts of the <script> elements without a src attribute: what a policy must hash to allow them.
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> found;
  const std::string low = lower(html);
  size_t at = 0;
  while ((at = low.find("<script", at)) != std::string::npos) {
    const size_t tag_end = low.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string tag = low.substr(at, tag_end - at);
    const size_t close = low.find("</script", tag_end);
    if (close == std::string::npos) break;
    const bool has_src = tag.find(" src=") != std::string::npos || tag.find("\tsrc=") != std::string::npos ||
                         tag.find("\nsrc=") != std::string::npos;
    if (!has_src) found.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    at = close;
  }
  return found;
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void write_bytes(std::ostream& out, const std::string& name, const std::string& bytes) {
  out << "alignas(16) const unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n ";
    out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  if (bytes.empty()) out << "0";
  out << "\n};\n";
}

int embed(const std::string& mode, const fs::path& folder, const fs::path& target) {
  const bool web = mode == "web" || mode == "web-deflate";
  std::vector<Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    Entry e;
    e.key = "/" + fs::relative(item.path(), folder).generic_string();
    e.plain = read_file(item.path());
    e.stored = !web ? e.plain : mode == "web" ? brotli(e.plain) : deflate(e.plain);
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

  std::vector<std::string> script_hashes;
  std::vector<std::pair<std::string, std::vector<std::string>>> page_hashes;
  if (web) {
    for (const auto& e : entries) {
      if (ends_with(e.key, ".js")) script_hashes.push_back(hash_source(e.plain));
      if (ends_with(e.key, ".html")) {
        std::vector<std::string> hashes;
        for (const auto& script : inline_scripts(e.plain)) hashes.push_back(hash_source(script));
        std::sort(hashes.begin(), hashes.end());
        page_hashes.emplace_back(e.key, std::move(hashes));
      }
    }
    std::sort(script_hashes.begin(), script_hashes.end());
  }

  std::ostringstream out;
  out << "// Generated at build time from " << folder.filename().string() << "; do not edit.\n"
      << "#include \"platform/assets.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < entries.size(); ++i) write_bytes(out, "data_" + std::to_string(i), entries[i].stored);
  out << "const tesselyn::platform::EmbeddedFile files[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i)
    out << "  {" << c_string(entries[i].key) << ", data_" << i << ", " << entries[i].stored.size() << "u, "
        << entries[i].plain.size() << "u},\n";
  if (entries.empty()) out << "  {\"\", nullptr, 0u, 0u},\n";
  out << "};\n}  // namespace\n\nnamespace tesselyn::platform {\n\n";
  const std::string fn = web ? "web_assets" : "icon_files";
  out << "EmbeddedAssets " << fn << "() {\n  EmbeddedAssets assets;\n"
      << "  assets.compressed = " << (web ? "true" : "false") << ";\n"
      << "  assets.files = std::span<const EmbeddedFile>(files, " << entries.size() << "u);\n";
  for (const auto& h : script_hashes) out << "  assets.script_hashes.push_back(" << c_string(h) << ");\n";
  for (const auto& [page, hashes] : page_hashes) {
    out << "  assets.inline_script_hashes.push_back({" << c_string(page) << ", {";
    for (const auto& h : hashes) out << c_string(h) << ", ";
    out << "}});\n";
  }
  out << "  return assets;\n}\n\n}  // namespace tesselyn::platform\n";

  // Write only when changed, so an unchanged web build does not relink the program.
  const std::string text = out.str();
  std::error_code ec;
  if (fs::exists(target, ec) && read_file(target) == text) return 0;
  fs::create_directories(target.parent_path(), ec);
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file << text;
  return file ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[1] : "";
  if (mode != "web" && mode != "web-deflate" && mode != "raw") {
    std::cerr << "usage: embed_assets web|web-deflate|raw <folder> <out.cpp>\n";
    return 2;
  }
  try {
    return embed(mode, argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "embed_assets: " << e.what() << "\n";
    return 1;
  }
}
