// The program's resources, linked into this test program as into the program: the icon group
// the system uses by default, with 32-bit pictures of 16, 24, 32, 48, 64 and 256 pixels (any
// other size scaled from them), and the manifest that asks for version 6 of the common controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Resources, TheDefaultIconGroupHasEverySize) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(32512), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmBitsPixel, 32) << "colour with alpha at " << size;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  // The group's own entries: the sizes it was made with, not scaled by the loader.
  HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(32512), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, group)));
  const int count = bytes[4] | (bytes[5] << 8);
  std::string sizes;
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = bytes + 6 + 14 * i;
    const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    const int bits = entry[6] | (entry[7] << 8);
    sizes += std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits) + " ";
  }
  EXPECT_EQ(sizes, "16x16x32 24x24x32 32x32x32 48x48x32 64x64x32 256x256x32 ");
}

TEST(Resources, TheManifestAsksForTheCommonControlsVersion6) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  const std::string manifest(text, SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
}

}  // namespace
