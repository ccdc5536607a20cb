/*
 * Has the minisign tool sign a small file, then checks that verify_minisign accepts that signature
 * and refuses variations of the package, signature or key. The verifier gets a digest instead of
 * the package bytes, so the bytes of each row pass through PackageHasher first. Its result is an
 * optional refusal: no value means accepted, otherwise the text gives the reason.
 */
#include <gtest/gtest.h>

#include "platform/updater/minisign.h"
#include "updater_fixture.h"

using namespace updater_test;
using tesselyn::updater::Digest;

namespace {

// The hasher must be initialised before it takes bytes, and the digest is read once they are all
// in.
Digest digest_of(const std::string& bytes) {
  tesselyn::updater::PackageHasher hasher;
  tesselyn::updater::hasher_init(hasher);
  tesselyn::updater::hasher_update(hasher, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return tesselyn::updater::hasher_final(hasher);
}

// Decodes a Base64 .minisig, lets `edit` change its text, and encodes it again.
std::string edited(const std::string& sig_b64, const std::function<void(std::string&)>& edit) {
  // Base64 text is longer than the bytes it stands for, so a buffer of the same size is large
  // enough; `len` then tells how much of it to keep.
  std::string bin(sig_b64.size(), '\0');
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), sig_b64.data(), sig_b64.size(), nullptr,
                    &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bin.resize(len);
  edit(bin);
  return base64(bin);
}

}  // namespace

TEST(UpdaterMinisign, VerifiesOnlyTheSignedPackageWithTheRightKey) {
  auto dir = make_temp_dir();
  auto keys = make_keys(dir, "release"), other = make_keys(dir, "other");
  ASSERT_FALSE(keys.public_b64.empty()) << "minisign could not make keys";
  const std::string package = "package bytes \x01\x02\x03 of the new release";
  write_file(dir / "pkg", package);
  auto good = sign(keys, dir / "pkg");
  auto legacy = sign(keys, dir / "pkg", /*legacy=*/true);
  auto by_other = sign(other, dir / "pkg");
  // sign returns an empty string when the tool fails; going on would let rows be refused for a
  // reason other than the one they name.
  ASSERT_FALSE(good.empty() || legacy.empty() || by_other.empty());

  std::string changed = package;
  // Flips the lowest bit of the fourth byte, so 'k' (0x6B) becomes 'j' (0x6A) and the length stays
  // the same.
  changed[3] ^= 1;
  auto comment_edited = edited(good, [](std::string& s) {
    auto at = s.find("trusted comment: release");
    // 24 is the length of "trusted comment: release", the comment sign writes by default. Both
    // signatures in the file stay as they were, so only the one that covers the comment can reveal
    // the edit.
    s.replace(at, 24, "trusted comment: released");
  });

  struct Case { const char* name; std::string bytes, signature, key; const char* expect; };
  // A null `expect` marks the row that must be accepted; the others give a fragment of the
  // refusal.
  std::vector<Case> cases = {
      {"good", package, good, keys.public_b64, nullptr},
      {"one changed byte", changed, good, keys.public_b64, "does not match the package"},
      {"edited trusted comment", package, comment_edited, keys.public_b64, "trusted comment"},
      {"signed by another key", package, by_other, keys.public_b64, "another key"},
      {"legacy format", package, legacy, keys.public_b64, "legacy"},
      {"malformed signature", package, "bm90IGEgc2lnbmF0dXJl", keys.public_b64, "not a minisign signature"},
      {"not base64", package, "%%%", keys.public_b64, "not Base64"},
      {"empty key", package, good, "", "no updater public key"},
      {"blank key", package, good, "  \n ", "no updater public key"},
      {"key that is no key", package, good, base64("untrusted comment: x\nAAAA\n"), "not a minisign public key"},
  };
  for (const auto& c : cases) {
    auto refusal = tesselyn::updater::verify_minisign(digest_of(c.bytes), c.signature, c.key);
    if (!c.expect) {
      EXPECT_FALSE(refusal.has_value()) << c.name << ": " << refusal.value_or("");
      continue;
    }
    // This has to end the test on failure, because the next checks dereference `refusal`.
    ASSERT_TRUE(refusal.has_value()) << c.name;
    EXPECT_NE(refusal->find(c.expect), std::string::npos) << c.name << ": " << *refusal;
    // The page files every verification failure under "signature" by these words.
    EXPECT_TRUE(refusal->find("signature") != std::string::npos || refusal->find("minisign") != std::string::npos ||
                refusal->find("pubkey") != std::string::npos || refusal->find("public key") != std::string::npos)
        << c.name << ": " << *refusal;
  }
  fs::remove_all(dir);
}
