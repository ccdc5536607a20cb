// Makes the program's icon file for the Windows resources: 16, 24, 32, 48, 64 and 256 pixels,
// 32 bits a pixel. The 256-pixel picture is stored as PNG (which the icon format allows since
// Windows Vista), the others as bitmaps with their transparency mask, which every reader of
// icons takes. Sizes that have no picture of their own are shrunk from the smallest larger one,
// each pixel the area average of the pixels it covers, premultiplied so that transparent edges
// do not darken.
// Usage: make_icon <out.ico> <picture.png>...   (square pictures, any order)
#include <png.h>

#include <algorithm>
#include <cmath>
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

// The source pixels each output pixel covers, with the share of each (they add up to `from / to`).
std::vector<std::vector<std::pair<int, double>>> coverage(int from, int to) {
  std::vector<std::vector<std::pair<int, double>>> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * step, end = (i + 1) * step;
    for (int j = static_cast<int>(begin); j < from && j < end; ++j) {
      const double share = std::min<double>(j + 1, end) - std::max<double>(j, begin);
      if (share > 0) spans[static_cast<std::size_t>(i)].push_back({j, share});
    }
  }
  return spans;
}

Picture shrink(const Picture& from, int size) {
  Picture out;
  out.size = size;
  out.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  const auto spans = coverage(from.size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (const auto& [sy, wy] : spans[static_cast<std::size_t>(y)])
        for (const auto& [sx, wx] : spans[static_cast<std::size_t>(x)]) {
          const std::uint8_t* p = &from.rgba[(static_cast<std::size_t>(sy) * from.size + sx) * 4];
          const double w = wy * wx;
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c] * p[3];
          sum[3] += w * p[3];
          area += w;
        }
      std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(sum[3] > 0 ? std::lround(sum[c] / sum[3]) : 0);
      q[3] = static_cast<std::uint8_t>(std::lround(sum[3] / area));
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

// An icon image as a bitmap: its header (the height counts the colour rows and the mask's), the
// colour rows bottom up in blue, green, red, alpha, then the mask (1 where fully transparent),
// each mask row padded to 4 bytes.
std::string bitmap_image(const Picture& picture) {
  const int size = picture.size;
  const std::uint32_t mask_row = static_cast<std::uint32_t>((size + 31) / 32 * 4);
  const std::uint32_t colour_bytes = static_cast<std::uint32_t>(size) * size * 4;
  std::string out;
  put32(out, 40);  // the header's own size
  put32(out, static_cast<std::uint32_t>(size));
  put32(out, static_cast<std::uint32_t>(size) * 2);
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // uncompressed
  put32(out, colour_bytes + mask_row * static_cast<std::uint32_t>(size));
  for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, colours
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
      out += static_cast<char>(p[3]);
    }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(mask_row, '\0');
    for (int x = 0; x < size; ++x)
      if (picture.rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0)
        row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon <out.ico> <picture.png>...\n");
    return 2;
  }
  std::map<int, std::string> pngs;  // size -> PNG bytes of the given pictures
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
  std::map<int, std::string> images;  // size -> the image as stored in the icon file
  for (int size : {16, 24, 32, 48, 64, 256}) {
    if (!pictures.count(size)) {
      auto larger = pictures.upper_bound(size);
      if (larger == pictures.end()) return std::fprintf(stderr, "make_icon: no picture for %d pixels\n", size), 1;
      pictures[size] = shrink(larger->second, size);
    }
    if (size < 256) {
      images[size] = bitmap_image(pictures[size]);
    } else {
      images[size] = pngs.count(size) ? pngs[size] : encode(pictures[size]);
      if (images[size].empty()) return std::fprintf(stderr, "make_icon: cannot encode %d pixels\n", size), 1;
    }
  }
  // The icon file: a header, one directory entry per picture, then the pictures.
  std::string out;
  put16(out, 0);
  put16(out, 1);  // an icon
  put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& [size, bytes] : images) {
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
  for (const auto& entry : images) out += entry.second;
  std::ofstream file(argv[1], std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return file.good() ? 0 : 1;
}
