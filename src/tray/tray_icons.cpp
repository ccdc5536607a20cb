/*
 * Draws the tray icon by stamping letter bitmaps into a zero-filled RGBA buffer. The theme chooses
 * the letters' colour and the daemon state their opacity, which gives four looks. tray_pictures
 * renders each look once and stores it with its name in the slot look_index gives.
 */
#include "tray/tray_icons.h"

#include <array>

namespace tesselyn::tray {
namespace {

// 8 columns x 15 rows per letter, strokes 3 pixels thick; curved letters lose their outer corners.
using Glyph = std::array<const char*, 15>;

// Each string must hold 8 characters and each glyph 15 strings: the drawing loop reads that grid
// without checking lengths. Only '#' paints.
constexpr Glyph glyph_t = {"########", "########", "########", "..###...", "..###...", "..###...", "..###...",
                           "..###...", "..###...", "..###...", "..###...", "..###...", "..###...", "..###...",
                           "..###..."};
constexpr Glyph glyph_e = {"########", "########", "########", "###.....", "###.....", "###.....", "#######.",
                           "#######.", "#######.", "###.....", "###.....", "###.....", "########", "########",
                           "########"};
constexpr Glyph glyph_s = {".#######", "########", "########", "###.....", "###.....", "###.....", "########",
                           "########", "########", ".....###", ".....###", ".....###", "########", "########",
                           "#######."};
constexpr Glyph glyph_l = {"###.....", "###.....", "###.....", "###.....", "###.....", "###.....", "###.....",
                           "###.....", "###.....", "###.....", "###.....", "###.....", "########", "########",
                           "########"};
constexpr Glyph glyph_y = {"###..###", "###..###", "###..###", "###..###", "###..###", "########", "########",
                           "########", "..###...", "..###...", "..###...", "..###...", "..###...", "..###...",
                           "..###..."};
constexpr Glyph glyph_n = {"###..###", "###..###", "####.###", "####.###", "####.###", "####.###", "########",
                           "########", "########", "###.####", "###.####", "###.####", "###.####", "###..###",
                           "###..###"};

struct Colour {
  std::uint8_t r, g, b;
};

}  // namespace

std::vector<std::uint8_t> tray_icon_pixels(TrayLook look) {
  // Entries 0 to 3 form the upper row and 4 to 7 the lower; repeated letters point at the same
  // glyph.
  static const std::array<const Glyph*, 8> word = {&glyph_t, &glyph_e, &glyph_s, &glyph_s,
                                                   &glyph_e, &glyph_l, &glyph_y, &glyph_n};
  // Light letters for a dark theme, dark letters for a light one.
  const Colour colour = look.theme == TrayTheme::dark ? Colour{0xF4, 0xF4, 0xF5} : Colour{0x3F, 0x3F, 0x46};
  // A stopped daemon keeps the colour but fades the letters to 115/255, about 45% opacity.
  const std::uint8_t alpha = look.daemon == DaemonState::running ? 255 : 115;
  std::vector<std::uint8_t> rgba(icon_width * icon_height * 4, 0);
  for (int letter = 0; letter < 8; ++letter) {
    // The upper letters cover pixel rows 1 to 15 and the lower ones 20 to 34, so the icon must be
    // at least 35 pixels high.
    const int top = letter < 4 ? 1 : 20;
    // Each letter is 8 wide with a 2 pixel gap. Letter 6 has 6 % 4 = 2, so it starts at column 21;
    // the last in a row ends at column 38, so the width must be at least 39.
    const int left = 1 + (letter % 4) * 10;
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 8; ++col) {
        if ((*word[letter])[row][col] != '#') continue;
        // Four bytes per pixel, row by row: the top left pixel of letter 6 lies at byte (20 *
        // icon_width + 21) * 4.
        std::uint8_t* px = &rgba[((top + row) * icon_width + left + col) * 4];
        px[0] = colour.r;
        px[1] = colour.g;
        px[2] = colour.b;
        px[3] = alpha;
      }
  }
  return rgba;
}

std::string tray_icon_name(TrayLook look) {
  return std::string("tesselyn-tray-") + (look.theme == TrayTheme::dark ? "dark" : "light") +
         (look.daemon == DaemonState::running ? "-running" : "-stopped");
}

TrayPictures tray_pictures() {
  TrayPictures pictures;
  for (TrayTheme theme : {TrayTheme::light, TrayTheme::dark})
    for (DaemonState daemon : {DaemonState::stopped, DaemonState::running}) {
      const TrayLook look{theme, daemon};
      // The slot comes from look_index, so the order of these loops doesn't matter.
      pictures[look_index(look)] = {tray_icon_name(look), tray_icon_pixels(look)};
    }
  return pictures;
}

}  // namespace tesselyn::tray
