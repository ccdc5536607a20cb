// Minisign verification through libgcrypt: the package's BLAKE2b-512 digest, streamed or whole,
// and the prehashed signature with its trusted comment. The key and signatures were made once
// with the minisign tool (the secret keys were thrown away): a package "package bytes\n" signed
// by key A with the trusted comment "release 1", the same in the legacy form, and by key B.
#include <gtest/gtest.h>

#include <string>

#include "platform/updater/minisign.h"
#include "platform/updater/minisign_format.h"

namespace {

using tesselyn::updater::Digest;

const std::string kPackage = "package bytes\n";
const std::string kKeyA =
    "untrusted comment: minisign public key 15928F632B308D49\n"
    "RWRJjTArY4+SFVOhhXoPkSg4RKmiQGp8qWF3iKbRt57UXStG/j2QyMsM\n";
const std::string kKeyB =
    "untrusted comment: minisign public key 9EA62820159E0BF6\n"
    "RWT2C54VICimnrJbBxDMo7OrwtIFzfTYXTYAfYUVpTwoxsALlHSjb3qi\n";
const std::string kSignatureA =
    "RURJjTArY4+SFaNLp0rm3uRHeppIx2Yuyvu+wxNUtSR4IPuEX87fbEQw2E2W5DPKj/AFbknKwbkd687kuVTvo87VFaR9MJPaBQ4=";
const std::string kGlobalA = "gsTc9WzmXbdN/7RgUSCAthp9ii7cObOIKBvByKaxfLTfSry3w6Ksq/ep3jORuCyBGH+n9OARP9CjrzOOl1nBAA==";
const std::string kLegacyA =
    "RWRJjTArY4+SFUeZFfei8Nnvtm/sgEia6xBz8xigl8rQwKLlPHQZIEf8FlnMiLCEs1z+l4MqFlQ/U0Jnltu7y7BLqVzwouW7PAI=";
const std::string kSignatureB =
    "RUT2C54VICimngjRnK9DvgqUtsB3/ZC3eo1dq+hdj456tkEYzSQwgL6Y/xqn/WgKniiQhY+VZWCLVlHfHwz9113EhBHHekWsygo=";
// B's signature under A's key id: well formed, made with the wrong key.
const std::string kSignatureBAsA =
    "RURJjTArY4+SFQjRnK9DvgqUtsB3/ZC3eo1dq+hdj456tkEYzSQwgL6Y/xqn/WgKniiQhY+VZWCLVlHfHwz9113EhBHHekWsygo=";
const std::string kGlobalB = "hbJYyu9p51cJeCNCUGHJoXJ+j+oIdhpz0nd3Saxd+azD18p0v0AMUGCDKWDdB21ph3jRTddf2vJIg/yy7PVEAw==";

std::string base64(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// The Base64 text of a signature file, as the update manifest carries it.
std::string signature_file(const std::string& line, const std::string& comment, const std::string& global) {
  return base64("untrusted comment: signature from minisign secret key\n" + line + "\ntrusted comment: " + comment +
                "\n" + global + "\n");
}

Digest digest_of(const std::string& text, std::size_t piece) {
  tesselyn::updater::PackageHasher hasher;
  tesselyn::updater::hasher_init(hasher);
  for (std::size_t at = 0; at < text.size(); at += piece)
    tesselyn::updater::hasher_update(
        hasher, {reinterpret_cast<const std::uint8_t*>(text.data()) + at, std::min(piece, text.size() - at)});
  return tesselyn::updater::hasher_final(hasher);
}

std::string hex(const Digest& digest) {
  std::string out;
  char two[3];
  for (auto byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    out += two;
  }
  return out;
}

TEST(WindowsMinisign, Blake2b512OfKnownTextsInAnyPieces) {
  // RFC 7693's example, and the empty text.
  for (std::size_t piece : {1u, 2u, 64u}) {
    EXPECT_EQ(hex(digest_of("abc", piece)),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
              "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
  }
  EXPECT_EQ(hex(digest_of("", 1)),
            "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
            "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce");
  const std::string long_text(300000, 'q');
  EXPECT_EQ(hex(digest_of(long_text, 4096)), hex(digest_of(long_text, 7)));
}

TEST(WindowsMinisign, SignaturesAndTheirReasons) {
  const Digest package = digest_of(kPackage, 5);
  const Digest other = digest_of("package bytes?\n", 5);
  struct Case {
    const char* name;
    Digest digest;
    std::string signature;
    std::string key;
    std::optional<std::string> reason_has;  // nothing: it verifies
  };
  const Case cases[] = {
      {"good", package, signature_file(kSignatureA, "release 1", kGlobalA), base64(kKeyA), std::nullopt},
      {"key with line ends of another system", package, signature_file(kSignatureA, "release 1", kGlobalA),
       base64("untrusted comment: k\r\nRWRJjTArY4+SFVOhhXoPkSg4RKmiQGp8qWF3iKbRt57UXStG/j2QyMsM\r\n"), std::nullopt},
      {"another package", other, signature_file(kSignatureA, "release 1", kGlobalA), base64(kKeyA),
       "does not match the package"},
      {"tampered trusted comment", package, signature_file(kSignatureA, "release 2", kGlobalA), base64(kKeyA),
       "trusted comment does not verify"},
      {"another signature's global signature", package, signature_file(kSignatureA, "release 1", kGlobalB),
       base64(kKeyA), "trusted comment does not verify"},
      {"another key", package, signature_file(kSignatureB, "release 1", kGlobalB), base64(kKeyA), "another key"},
      {"another key under our key id", package, signature_file(kSignatureBAsA, "release 1", kGlobalB), base64(kKeyA),
       "does not match the package"},
      {"our signature, their key", package, signature_file(kSignatureA, "release 1", kGlobalA), base64(kKeyB),
       "another key"},
      {"legacy form", package, signature_file(kLegacyA, "release 1", kGlobalA), base64(kKeyA), "legacy"},
      {"unknown algorithm", package, signature_file("Rx" + kSignatureA.substr(2), "release 1", kGlobalA), base64(kKeyA),
       "unknown minisign algorithm"},
      {"not Base64", package, "not base64!", base64(kKeyA), "not Base64"},
      {"no trusted comment", package,
       base64("untrusted comment: x\n" + kSignatureA + "\n" + kGlobalA + "\n"), base64(kKeyA),
       "not a minisign signature file"},
      {"short signature", package, signature_file(kSignatureA.substr(0, 40), "release 1", kGlobalA), base64(kKeyA),
       "not a minisign signature file"},
      {"no key", package, signature_file(kSignatureA, "release 1", kGlobalA), "  \n", "no updater public key"},
      {"not a key", package, signature_file(kSignatureA, "release 1", kGlobalA), base64("untrusted comment: x\nAAAA\n"),
       "not a minisign public key"},
  };
  for (const auto& c : cases) {
    auto reason = tesselyn::updater::verify_minisign(c.digest, c.signature, c.key);
    if (!c.reason_has) {
      EXPECT_FALSE(reason) << c.name << ": " << reason.value_or("");
    } else {
      ASSERT_TRUE(reason) << c.name;
      EXPECT_NE(reason->find(*c.reason_has), std::string::npos) << c.name << ": " << *reason;
    }
  }
}

TEST(WindowsMinisign, Base64DecodingIsStrict) {
  using tesselyn::updater::decode_base64;
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", std::string()},        {"YQ==", std::string("a")},   {"YWI=", std::string("ab")},
      {"YWJj", std::string("abc")}, {"YW\r\nJj ", std::string("abc")}, {"YWJ", std::nullopt},
      {"YW=j", std::nullopt},     {"Y===", std::nullopt},        {"YWJj-_==", std::nullopt},
  };
  for (const auto& c : cases) {
    auto bytes = decode_base64(c.text);
    ASSERT_EQ(bytes.has_value(), c.bytes.has_value()) << c.text;
    if (bytes) {
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes) << c.text;
    }
  }
}

}  // namespace
