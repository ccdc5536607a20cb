// The web table of the Windows build is zlib-compressed (the embed tool's "web-deflate").
#include "platform/backend/asset_table.h"

#include <algorithm>

#include <zlib.h>

namespace tesselyn::platform {

std::optional<std::string> decompress_asset(const unsigned char* data, std::size_t size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  std::string out;
  unsigned char buffer[4096];
  std::size_t offered = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    // Feed the input in work-buffer-sized steps, as the output is drained.
    if (stream.avail_in == 0 && offered < size) {
      stream.next_in = const_cast<Bytef*>(data + offered);
      stream.avail_in = static_cast<uInt>(std::min<std::size_t>(sizeof buffer, size - offered));
      offered += stream.avail_in;
    }
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
    // Out of input before the end of the stream: truncated.
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && offered == size) break;
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  const bool complete = result == Z_STREAM_END && stream.avail_in == 0 && offered == size;
  inflateEnd(&stream);
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace tesselyn::platform
