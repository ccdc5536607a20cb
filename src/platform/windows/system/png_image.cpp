// PNG pictures through the Windows Imaging Component: its PNG decoder only (other formats are
// refused, as libpng refuses them on Linux), converted to 32-bit RGBA with straight alpha.
#include "platform/backend/png_image.h"

#include <windows.h>

#include <wincodec.h>

#include <limits>

#include "platform/windows/com/com_object.h"

namespace tesselyn {
namespace {

using platform::windows::Com;

// COM for the calling thread for as long as the decode takes; a thread already in an apartment
// of the other kind keeps it (the imaging factory works in either).
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace

std::optional<RgbaPixels> decode_png(std::string_view png) {
  if (png.empty() || png.size() > std::numeric_limits<DWORD>::max()) return std::nullopt;
  ComScope com;
  if (!com.usable()) return std::nullopt;
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory.p))))
    return std::nullopt;
  Com<IWICStream> stream;
  if (FAILED(factory->CreateStream(&stream.p)) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()))))
    return std::nullopt;
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder.p)) ||
      FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)))
    return std::nullopt;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  if (FAILED(decoder->GetFrame(0, &frame.p)) || FAILED(factory->CreateFormatConverter(&converter.p)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 ||
      width > std::numeric_limits<UINT>::max() / 4 / height)
    return std::nullopt;
  RgbaPixels out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.resize(std::size_t{width} * height * 4);
  // Every row is read here, so a picture cut short fails now rather than showing half.
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.rgba.size()), out.rgba.data())))
    return std::nullopt;
  return out;
}

}  // namespace tesselyn
