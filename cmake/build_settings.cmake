# Build settings of the application context: none has a value that would identify a real
# service; release builds set them on the command line.
set(TESSELYN_IDENTIFIER "dev.tesselyn.desktop" CACHE STRING "Reverse-domain identifier of the application")
set(TESSELYN_UPDATE_MANIFEST_URL "https://updates.tesselyn.example/tesselyn/updater.json"
  CACHE STRING "HTTPS address of the update manifest")
set(TESSELYN_UPDATER_PUBKEY "" CACHE STRING "Base64 minisign public key that update packages are signed with")
set(TESSELYN_AUTHORS "Tesselyn maintainers <maintainers@tesselyn.example>" CACHE STRING "Authors line")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/build_settings.h CONTENT [==[
// Generated from the build's cache variables; do not edit.
#pragma once
namespace tesselyn::config::build {
inline constexpr const char* kVersion = "@PROJECT_VERSION@";
inline constexpr const char* kIdentifier = R"tsl(@TESSELYN_IDENTIFIER@)tsl";
inline constexpr const char* kUpdateManifestUrl = R"tsl(@TESSELYN_UPDATE_MANIFEST_URL@)tsl";
inline constexpr const char* kUpdaterPublicKey = R"tsl(@TESSELYN_UPDATER_PUBKEY@)tsl";
inline constexpr const char* kAuthors = R"tsl(@TESSELYN_AUTHORS@)tsl";
}
]==] @ONLY)
