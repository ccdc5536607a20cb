// PNG decoding gives the same pixels on every platform: 8-bit RGBA with straight alpha, opaque
// where the picture has no alpha, and nothing for what is not a whole PNG picture.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/backend/png_image.h"

namespace tesselyn {
namespace {

// PNG stores its numbers with the highest byte first, so 2 becomes 0, 0, 0, 2.
std::string be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// `type` must have four characters, as the checksum reads exactly that many.
std::string chunk(const std::string& type, const std::string& data) {
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(static_cast<std::uint32_t>(crc));
}

// Takes ints so that values up to 255 can be listed without narrowing errors where char is signed.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A 2 x 2 picture of 8-bit samples: `rows` are the rows' samples without their filter bytes;
// `before_data` are chunks between the header and the pixels (palette, transparency).
std::string png(int colour_type, const std::vector<std::string>& rows, const std::string& before_data = "") {
  std::string raw;
  for (const auto& row : rows) raw += '\0' + row;  // filter "none"
  // `size` starts as the largest possible packed length. compress then sets it to the real one,
  // and the resize below cuts off the unused rest, which would otherwise end up in the chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                     static_cast<uLong>(raw.size())),
            Z_OK);
  packed.resize(size);
  // The width is always 2 and the height is the number of rows, so each row must hold two pixels:
  // 8 bytes for colour type 6, 6 for type 2, 2 for a palette or plain grey.
  const std::string header = be32(2) + be32(static_cast<std::uint32_t>(rows.size())) +
                             bytes({8, colour_type, 0, 0, 0});
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + before_data + chunk("IDAT", packed) + chunk("IEND", "");
}

std::vector<std::uint8_t> rgba(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

TEST(PngImage, DecodesEveryKindOfPictureToStraightRgba) {
  // Straight alpha means colours are not scaled: green at alpha 128 stays 0, 255, 0. In the
  // palette case the transparency table covers only entries 0 and 1, so index 1 gets alpha 96 and
  // index 2, which has no entry, comes out opaque. A grey sample of 85 fills red, green and blue
  // alike.
  const struct {
    const char* name;
    std::string png;
    std::vector<std::uint8_t> pixels;
  } cases[] = {
      {"RGBA, partly transparent",
       png(6, {bytes({255, 0, 0, 255, 0, 255, 0, 128}), bytes({200, 100, 50, 64, 1, 2, 3, 255})}),
       rgba({255, 0, 0, 255, 0, 255, 0, 128, 200, 100, 50, 64, 1, 2, 3, 255})},
      {"RGB without alpha comes out opaque",
       png(2, {bytes({255, 0, 0, 0, 255, 0}), bytes({0, 0, 255, 17, 34, 51})}),
       rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 17, 34, 51, 255})},
      {"palette with a transparency table",
       png(3, {bytes({0, 1}), bytes({2, 1})},
           chunk("PLTE", bytes({255, 0, 0, 0, 255, 0, 0, 0, 255})) + chunk("tRNS", bytes({255, 96}))),
       rgba({255, 0, 0, 255, 0, 255, 0, 96, 0, 0, 255, 255, 0, 255, 0, 96})},
      {"grey", png(0, {bytes({0, 85}), bytes({170, 255})}),
       rgba({0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255})},
      {"grey with alpha", png(4, {bytes({0, 255, 100, 50}), bytes({200, 200, 255, 255})}),
       rgba({0, 0, 0, 255, 100, 100, 100, 50, 200, 200, 200, 200, 255, 255, 255, 255})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_png(c.png);
    // Ends the test when nothing was decoded, because the lines below dereference the result.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->rgba, c.pixels);
  }
}

TEST(PngImage, RefusesWhatIsNotAWholePngPicture) {
  const std::string whole = png(6, {std::string(8, '\x7f'), std::string(8, '\x10')});
  // Shows that the uncut picture decodes, so the shortened ones below can only fail because of the
  // cut.
  ASSERT_TRUE(decode_png(whole).has_value());
  // A whole picture in another format: a 1 x 1 BMP.
  const std::string bmp = "BM" + bytes({58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                        0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 10, 20, 30, 0});
  // An IEND chunk without data takes 12 bytes: length, type and checksum. Removing 6 more takes
  // the pixel chunk's 4-byte checksum and the last 2 bytes of its packed data.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "not a picture"},
      {"the signature alone", whole.substr(0, 8)},
      {"cut inside the pixel data", whole.substr(0, whole.size() - 12 - 6)},  // before IEND and the data's end
      {"a BMP picture", bmp},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_png(c.bytes).has_value()) << c.name;
}

TEST(PngImage, DecodesTheWindowIcon) {
  const auto png = platform::asset_bytes(platform::icon_files(), "/128x128.png");
  ASSERT_TRUE(png.has_value());
  const auto decoded = decode_png(*png);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 128);
  EXPECT_EQ(decoded->height, 128);
  // 128 x 128 pixels of 4 bytes make 65,536. The test stops on any other size, since fixed
  // positions are read next.
  ASSERT_EQ(decoded->rgba.size(), 128u * 128 * 4);
  // The corners are transparent, the middle is drawn.
  EXPECT_EQ(decoded->rgba[3], 0);
  // Row 64, column 64 is pixel 8,256 and starts at byte 33,024; its alpha is 3 bytes further on.
  const std::size_t middle = (64 * 128 + 64) * 4;
  EXPECT_GT(decoded->rgba[middle + 3], 0);
}

}  // namespace
}  // namespace tesselyn
