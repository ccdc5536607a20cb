// Linux: the web table is Brotli-compressed; glib gives the digest.
#include "asset_test_support.h"

#include <gtest/gtest.h>

#include <brotli/encode.h>
#include <glib.h>

namespace tesselyn::test {

// `size` works both ways: it goes in as the room in the buffer and comes back as the number of
// bytes written, to which the string is then cut.
std::string compress_like_embed_tool(const std::string& plain) {
  size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 64;
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                    reinterpret_cast<const uint8_t*>(plain.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// `length` must go in as the room available, 32 bytes, and comes back as the digest's size.
// Reading the digest closes the checksum, so all text has to be added before.
std::array<std::uint8_t, 32> sha256(const std::string& text) {
  std::array<std::uint8_t, 32> digest{};
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  gsize length = digest.size();
  g_checksum_get_digest(sum, digest.data(), &length);
  g_checksum_free(sum);
  EXPECT_EQ(length, digest.size());
  return digest;
}

}  // namespace tesselyn::test
