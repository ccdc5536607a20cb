/*
 * Checks the text and order of the tray menu built from a TrayState. render flattens the items to
 * strings, so a whole menu, with its ids, enabled marks and separators, is compared in one step.
 * The later tests cover what happens to text from outside on its way into a label: control
 * characters become spaces, broken UTF-8 is replaced, and long text is cut with an ellipsis.
 */
#include <gtest/gtest.h>

#include "tray/tray_menu.h"

using namespace tesselyn::tray;

namespace {

// One line per item: "id: text" (enabled items marked with "*"), separators as "---".
std::vector<std::string> render(const std::vector<TrayMenuItem>& items) {
  std::vector<std::string> out;
  // A separator is tested for first and shown without its id or text.
  for (const auto& item : items)
    out.push_back(item.separator() ? "---" : (item.enabled ? "*" : "") + item.id + ": " + item.text);
  return out;
}

struct MenuCase {
  const char* name;
  TrayState state;
  std::vector<std::string> menu;
};

TEST(TrayMenu, ItemsForEveryKindOfState) {
  // The daemon's state decides first: when it is not reachable, runners and sessions are left out
  // even if the state lists them. A session list also brings the stop-sessions item, which is
  // absent without one.
  const MenuCase cases[] = {
      {"default state", {},
       {"info: Tesselyn is not running here", "---", "*open: Open Tesselyn", "*quit: Quit Tesselyn"}},
      {"not reachable hides runners and sessions",
       {false, "1.0", {{"Chat", "m", "healthy"}}, {"s"}},
       {"info: Tesselyn is not running here", "---", "*open: Open Tesselyn", "*quit: Quit Tesselyn"}},
      {"reachable, version, nothing served",
       {true, "0.9.1", {}, {}},
       {"info: Tesselyn is running \u00B7 0.9.1", "no-serving: Not serving any model", "---", "*open: Open Tesselyn",
        "*quit: Quit Tesselyn"}},
      {"reachable without version",
       {true, "", {}, {}},
       {"info: Tesselyn is running", "no-serving: Not serving any model", "---", "*open: Open Tesselyn",
        "*quit: Quit Tesselyn"}},
      {"runner states",
       {true, "2", {{"Chat", "llama", "healthy"}, {"Image", "sd", "loading"}, {"Voice", "v", ""}, {"Chat", "x", "Healthy"}}, {}},
       {"info: Tesselyn is running \u00B7 2", "runner-0: Serving Chat \u2014 llama", "runner-1: Serving Image \u2014 sd (loading)",
        "runner-2: Serving Voice \u2014 v ()", "runner-3: Serving Chat \u2014 x (Healthy)", "---", "*open: Open Tesselyn",
        "*quit: Quit Tesselyn"}},
      {"sessions",
       {true, "", {}, {"fix tests", "write docs"}},
       {"info: Tesselyn is running", "no-serving: Not serving any model", "---", "session-0: fix tests",
        "session-1: write docs", "*stop-sessions: End every session here and turn sessions off", "---",
        "*open: Open Tesselyn", "*quit: Quit Tesselyn"}},
      {"runners and sessions",
       {true, "3", {{"Chat", "m", "healthy"}}, {"s"}},
       {"info: Tesselyn is running \u00B7 3", "runner-0: Serving Chat \u2014 m", "---", "session-0: s",
        "*stop-sessions: End every session here and turn sessions off", "---", "*open: Open Tesselyn",
        "*quit: Quit Tesselyn"}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the case name says which one failed.
  for (const auto& c : cases) EXPECT_EQ(render(tray_menu_items(c.state)), c.menu) << c.name;
}

TEST(TrayMenu, PageTextIsMadeSafeForOneLine) {
  // The literal is split after \x01 because a hex escape takes in all the hex digits that follow,
  // and "\x01c" would be a single character.
  TrayState state{true, "1\n2", {}, {"a\tb\x01" "c\x7f", std::string(250, 'x'), std::string("caf\xC3\xA9 \xE2\x80\xA8 end")}};
  auto items = tray_menu_items(state);
  EXPECT_EQ(items[0].text, "Tesselyn is running \u00B7 1 2");
  // Sessions start at index 3, after the info line, the no-serving line and a separator. Each
  // control character turns into one space and the end is not trimmed, so the final \x7f leaves a
  // trailing space.
  EXPECT_EQ(items[3].text, "a b c ");
  EXPECT_EQ(items[4].text, std::string(max_label_chars, 'x') + "\u2026");
  // The three bytes E2 80 A8 are U+2028, a line separator. It becomes one space between the two
  // already there, which makes three.
  EXPECT_EQ(items[5].text, "caf\u00E9   end");
}

TEST(TrayMenu, LabelCutCountsCharactersNotBytes) {
  std::string text;
  // Each é takes two bytes, so the text is 600 bytes but 300 characters; a cut by bytes would come
  // too early or split a character.
  for (int i = 0; i < 300; ++i) text += "\u00E9";
  std::string label = menu_label(text);
  std::string expected;
  for (std::size_t i = 0; i < max_label_chars; ++i) expected += "\u00E9";
  EXPECT_EQ(label, expected + "\u2026");
  // Text of exactly the limit stays whole and gets no ellipsis.
  EXPECT_EQ(menu_label(std::string(max_label_chars, 'y')), std::string(max_label_chars, 'y'));
  // The byte 0xFF cannot occur in UTF-8, so it alone is replaced and the text around it is kept.
  EXPECT_EQ(menu_label("bad \xFF byte"), "bad \uFFFD byte");
}

TEST(TrayMenu, Tooltip) {
  EXPECT_EQ(tray_tooltip(DaemonState::running), "Tesselyn \u2014 running on this computer");
  EXPECT_EQ(tray_tooltip(DaemonState::stopped), "Tesselyn \u2014 not running on this computer");
}

}  // namespace
