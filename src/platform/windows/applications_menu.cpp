// A Windows build is never an AppImage: it has no applications-menu entry of that kind to keep.
#include "platform/backend/applications_menu.h"

namespace tesselyn {

bool installed_as_appimage() { return false; }

bool appimage_in_applications_menu() { return false; }

MenuOutcome set_appimage_in_applications_menu(bool) { return {false, "this build is not an AppImage"}; }

void refresh_applications_menu_entry() {}

}  // namespace tesselyn
