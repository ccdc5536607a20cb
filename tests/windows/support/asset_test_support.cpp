// Windows: the web table is zlib-compressed; the system's CNG gives the digest.
#include "asset_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <bcrypt.h>
#include <zlib.h>

namespace tesselyn::test {

std::string compress_like_embed_tool(const std::string& plain) {
  // compressBound gives the largest size the result can have, so compress2 cannot run out of room.
  // It then writes the real length into size, and the resize cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                      static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

std::array<std::uint8_t, 32> sha256(const std::string& text) {
  std::array<std::uint8_t, 32> digest{};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The chain stops at the first step that fails, so no later step gets a handle that was not
  // made. The digest is then not valid, and the expectation below fails the test.
  const bool done = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
                    BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
                    BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())),
                                                  static_cast<ULONG>(text.size()), 0)) &&
                    BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  // The hash goes before the algorithm it was created from.
  if (hash) BCryptDestroyHash(hash);
  if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  EXPECT_TRUE(done);
  return digest;
}

}  // namespace tesselyn::test
