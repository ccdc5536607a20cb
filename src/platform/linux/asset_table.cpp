// The web table of the Linux build is Brotli-compressed (the embed tool's "web").
#include "platform/backend/asset_table.h"

#include <algorithm>
#include <cstdint>

#include <brotli/decode.h>

namespace tesselyn::platform {

std::optional<std::string> decompress_asset(const unsigned char* data, std::size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::string out;
  std::uint8_t buffer[4096];
  const std::uint8_t* next_in = data;
  std::size_t avail_in = 0;
  std::size_t offered = 0;
  BrotliDecoderResult result;
  for (;;) {
    // Feed the input in work-buffer-sized steps; the decoder takes all it is given.
    if (avail_in == 0 && offered < size) {
      next_in = data + offered;
      avail_in = std::min<std::size_t>(sizeof buffer, size - offered);
      offered += avail_in;
    }
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - avail_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && avail_in == 0 && offered == size) break;  // truncated
  }
  BrotliDecoderDestroyInstance(state);
  // Bytes after the end of the stream mean the entry is not what the embed tool wrote.
  const bool complete = result == BROTLI_DECODER_RESULT_SUCCESS && avail_in == 0 && offered == size;
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace tesselyn::platform
