// Makes the program's icon file for the Windows resources: every size from 16 to 256 pixels,
// each stored as PNG (which the icon format allows since Windows Vista). Sizes that have no
// picture of their own are halved from the next larger one with a 2 x 2 average of their
// premultiplied pixels, so that transparent edges do not darken.
// Usage: make_icon <out.ico> <picture.png>...   (square pictures, any order)
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

bool decode(const std::string& bytes, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  if (image.width != image.height) return false;
  out.size = static_cast<int>(image.width);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

std::string encode(const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = static_cast<png_uint_32>(picture.size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgba.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

Picture halve(const Picture& from) {
  Picture out;
  out.size = from.size / 2;
  out.rgba.resize(static_cast<std::size_t>(out.size) * out.size * 4);
  for (int y = 0; y < out.size; ++y)
    for (int x = 0; x < out.size; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint8_t* p = &from.rgba[((2 * y + dy) * from.size + 2 * x + dx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          sum[3] += p[3];
        }
      std::uint8_t* q = &out.rgba[(y * out.size + x) * 4];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
      q[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
    }
  return out;
}

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon <out.ico> <picture.png>...\n");
    return 2;
  }
  std::map<int, std::string> pngs;  // size -> PNG bytes
  std::map<int, Picture> pictures;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture picture;
    if (!in.good() && !in.eof()) return std::fprintf(stderr, "make_icon: cannot read %s\n", argv[i]), 1;
    if (!decode(bytes, picture)) return std::fprintf(stderr, "make_icon: %s is not a square PNG\n", argv[i]), 1;
    pngs[picture.size] = bytes;
    pictures[picture.size] = std::move(picture);
  }
  for (int size : {16, 32, 64, 128, 256}) {
    if (pngs.count(size)) continue;
    auto larger = pictures.find(size * 2);
    if (larger == pictures.end()) return std::fprintf(stderr, "make_icon: no picture for %d pixels\n", size), 1;
    pictures[size] = halve(larger->second);
    pngs[size] = encode(pictures[size]);
    if (pngs[size].empty()) return std::fprintf(stderr, "make_icon: cannot encode %d pixels\n", size), 1;
  }
  // The icon file: a header, one directory entry per picture, then the pictures.
  std::string out;
  put16(out, 0);
  put16(out, 1);  // an icon
  put16(out, static_cast<unsigned>(pngs.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
  for (const auto& [size, bytes] : pngs) {
    out += static_cast<char>(size >= 256 ? 0 : size);  // 0 stands for 256
    out += static_cast<char>(size >= 256 ? 0 : size);
    out += '\0';  // no palette
    out += '\0';
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<std::uint32_t>(bytes.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  for (const auto& entry : pngs) out += entry.second;
  std::ofstream file(argv[1], std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return file.good() ? 0 : 1;
}
