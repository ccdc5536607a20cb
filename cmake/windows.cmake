# The Windows build, cross-compiled with Debian's mingw-w64 (cmake/mingw-w64-x86_64.cmake); ctest
# runs its test programs under Wine. It builds the code that is already free of POSIX and GTK,
# the Windows backends under src/platform/windows, and the tests under tests/windows.
include(ExternalProject)
include(GoogleTest)

# One file to ship: no MinGW runtime libraries beside the program (and none to find under Wine).
add_link_options(-static)
# Windows 10 and later; UNICODE so that the Win32 calls take UTF-16 texts.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

include(cmake/build_settings.cmake)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# nlohmann/json is headers only: take the host's copy, without the rest of the host's include folder.
find_path(TESSELYN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-headers)
file(CREATE_LINK ${TESSELYN_JSON_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/host-headers/nlohmann SYMBOLIC)

# Build-time tools run on the build machine: a native build of their own, beside this one.
set(TESSELYN_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)
set(TESSELYN_HOST_LAUNCHER)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(TESSELYN_HOST_LAUNCHER -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/embed_assets
  BINARY_DIR ${TESSELYN_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release ${TESSELYN_HOST_LAUNCHER}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${TESSELYN_HOST_TOOLS}/embed_assets ${TESSELYN_HOST_TOOLS}/make_icon)
set(TESSELYN_EMBED_ASSETS ${TESSELYN_HOST_TOOLS}/embed_assets)

# The program's resources (icon group and manifest), compiled by windres into an object that the
# program and the resource test link.
enable_language(RC)
set(TESSELYN_ICON_PICTURES ${CMAKE_SOURCE_DIR}/assets/icons/32x32.png ${CMAKE_SOURCE_DIR}/assets/icons/128x128.png
  ${CMAKE_SOURCE_DIR}/assets/icons/128x128@2x.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/tesselyn.ico
  COMMAND ${TESSELYN_HOST_TOOLS}/make_icon ${CMAKE_BINARY_DIR}/generated/tesselyn.ico ${TESSELYN_ICON_PICTURES}
  DEPENDS host_tools ${CMAKE_SOURCE_DIR}/tools/embed_assets/make_icon.cpp ${TESSELYN_ICON_PICTURES}
  COMMENT "Making the program's icon file")
add_custom_target(program_icon DEPENDS ${CMAKE_BINARY_DIR}/generated/tesselyn.ico)
set(TESSELYN_RESOURCES ${CMAKE_SOURCE_DIR}/src/platform/windows/resources/tesselyn.rc)
set_source_files_properties(${TESSELYN_RESOURCES} PROPERTIES OBJECT_DEPENDS
  "${CMAKE_BINARY_DIR}/generated/tesselyn.ico;${CMAKE_SOURCE_DIR}/src/platform/windows/resources/tesselyn.manifest")
add_library(tesselyn_resources OBJECT ${TESSELYN_RESOURCES})
target_include_directories(tesselyn_resources PRIVATE ${CMAKE_BINARY_DIR}/generated
  ${CMAKE_SOURCE_DIR}/src/platform/windows/resources)
add_dependencies(tesselyn_resources program_icon)

# The web application, deflate-compressed: Windows has an inflater of its own in every build of
# zlib, while Brotli would be one more library to carry.
include(cmake/web_dist.cmake)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/web_assets.cpp
  COMMAND ${TESSELYN_EMBED_ASSETS} web-deflate ${TESSELYN_WEB_DIST} ${CMAKE_BINARY_DIR}/generated/web_assets.cpp
  DEPENDS host_tools ${CMAKE_SOURCE_DIR}/tools/embed_assets/embed_assets.cpp ${TESSELYN_WEB_FILES}
  COMMENT "Embedding the web application (deflate)")
# The icons as they are (the window's icon is decoded from one of them).
file(GLOB_RECURSE TESSELYN_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/icon_files.cpp
  COMMAND ${TESSELYN_EMBED_ASSETS} raw ${CMAKE_SOURCE_DIR}/assets/icons ${CMAKE_BINARY_DIR}/generated/icon_files.cpp
  DEPENDS host_tools ${CMAKE_SOURCE_DIR}/tools/embed_assets/embed_assets.cpp ${TESSELYN_ICON_FILES}
  COMMENT "Embedding the icons")

# Shared code: everything above the platform seam.
file(GLOB_RECURSE TESSELYN_SHARED_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/system/*.cpp ${CMAKE_SOURCE_DIR}/src/base/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/agent/*.cpp ${CMAKE_SOURCE_DIR}/src/tray/*.cpp
  ${CMAKE_SOURCE_DIR}/config/*.cpp)
list(FILTER TESSELYN_SHARED_SOURCES EXCLUDE REGEX "/src/platform/(linux|windows)/|/src/app/main\\.cpp$")
file(GLOB_RECURSE TESSELYN_WINDOWS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/windows/*.cpp)
# The entry point belongs to the program alone, as src/app/main.cpp does on Linux.
set(TESSELYN_WINDOWS_ENTRY ${CMAKE_SOURCE_DIR}/src/platform/windows/wmain.cpp)
list(REMOVE_ITEM TESSELYN_WINDOWS_SOURCES ${TESSELYN_WINDOWS_ENTRY})

add_library(tesselyn_native STATIC ${TESSELYN_SHARED_SOURCES} ${TESSELYN_WINDOWS_SOURCES}
  ${CMAKE_BINARY_DIR}/generated/icon_files.cpp)
target_include_directories(tesselyn_native PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}
  ${CMAKE_BINARY_DIR}/generated ${CMAKE_BINARY_DIR}/host-headers)
target_link_libraries(tesselyn_native PUBLIC ZLIB::ZLIB ole32 windowscodecs shlwapi bcrypt advapi32 shell32 uuid ntdll winhttp iphlpapi
  ws2_32)
# libgcrypt (minisign's BLAKE2b-512 and Ed25519) is LGPL: linked through its import library, its
# DLL and libgpg-error's ship beside the program (and are copied beside every test program).
set(TESSELYN_MINGW_BIN /usr/${TESSELYN_MINGW_TRIPLE}/bin)
find_library(TESSELYN_GCRYPT_IMPORT NAMES libgcrypt.dll.a REQUIRED)
set(TESSELYN_SHIPPED_DLLS ${TESSELYN_MINGW_BIN}/libgcrypt-20.dll ${TESSELYN_MINGW_BIN}/libgpg-error-0.dll)
target_link_libraries(tesselyn_native PUBLIC ${TESSELYN_GCRYPT_IMPORT})
if(TESSELYN_TEST_BUILD)
  target_compile_definitions(tesselyn_native PUBLIC TESSELYN_TEST_BUILD=1)
endif()

add_library(tesselyn_web_assets STATIC ${CMAKE_BINARY_DIR}/generated/web_assets.cpp)
target_include_directories(tesselyn_web_assets PUBLIC ${CMAKE_SOURCE_DIR}/src)

# Tests: GoogleTest built from Debian's sources for the target; every file under tests/windows
# joins one program, which ctest lists and runs through the Wine wrapper at test time (the Wine
# prefix exists only while the tests run).
enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(GLOB TESSELYN_WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*_test.cpp)
# Tests that give the loopback checks a TCP table of their own (Wine names no owners) use a hook
# that only test builds define: they join those alone.
if(NOT TESSELYN_TEST_BUILD)
  list(FILTER TESSELYN_WINDOWS_TESTS EXCLUDE REGEX "/windows/(loopback_owner|loopback_client|http_transfer)_test\\.cpp$")
endif()
# The unit tests of the shared code that builds for Windows run here too: the same code must
# behave the same on both systems. Not here:
# - resource_kinds, updater_test_settings: their fixtures are POSIX (temporary folders and
#   environment set-up);
# - tests of the Linux backends, and those whose fixtures are POSIX (file modes, fork, sockets,
#   environment set-up: agent_link*, agent_token, agent_process, plugin_fs, plugin_http,
#   host_commands), libsodium (updater_minisign, updater_plugin, updater_package; tests/windows
#   has its own minisign tests) or JavaScriptCore (plugin_notification_script runs the page's
#   script in it).
foreach(test assets base_text png_image csp_policy permission_set permission_scope windows_path tray_menu
    updater_manifest updater_version updater_download agent_status agent_supervision app_context bridge_message
    capture_permission bridge_dispatch host_commands_exit tray_state navigation instance_handover)
  list(APPEND TESSELYN_WINDOWS_TESTS ${CMAKE_SOURCE_DIR}/tests/native/${test}_test.cpp)
endforeach()
add_executable(windows_tests ${TESSELYN_WINDOWS_TESTS} ${CMAKE_SOURCE_DIR}/tests/windows/test_support.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/support/asset_test_support.cpp)
target_link_libraries(windows_tests PRIVATE tesselyn_native tesselyn_web_assets gtest gmock gtest_main)
# A test program prints before it tests: one that ends silently never started (see scripts/wine/run.sh).
set_target_properties(windows_tests PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine/run.sh;--test-program")
# The console tool the runner's tests start, built beside the test program where they look for it.
add_executable(fake_tool ${CMAKE_SOURCE_DIR}/tests/windows/support/fake_tool.cpp)
target_link_options(fake_tool PRIVATE -municode)
# The second process of the single-instance tests.
add_executable(instance_helper ${CMAKE_SOURCE_DIR}/tests/windows/support/instance_helper.cpp)
target_link_libraries(instance_helper PRIVATE tesselyn_native)
# A program that supervises the daemon as the real one does, copied by a test beside a daemon stand-in.
add_executable(supervision_helper ${CMAKE_SOURCE_DIR}/tests/windows/support/supervision_helper.cpp)
target_link_libraries(supervision_helper PRIVATE tesselyn_native)
add_dependencies(windows_tests fake_tool instance_helper supervision_helper)
# One console-tool start through the runner, timed (bench/windows/run.sh).
add_executable(bench_runner_start ${CMAKE_SOURCE_DIR}/bench/windows/runner_start.cpp)
target_link_libraries(bench_runner_start PRIVATE tesselyn_native)
add_dependencies(bench_runner_start fake_tool)
# Stand-ins for the web view's loader library: one that works, one without the creation export.
foreach(variant working without_create)
  add_library(fake_webview2_loader_${variant} MODULE ${CMAKE_SOURCE_DIR}/tests/windows/support/fake_webview2_loader.cpp)
  set_target_properties(fake_webview2_loader_${variant} PROPERTIES OUTPUT_NAME WebView2Loader PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-webview2/${variant})
  target_include_directories(fake_webview2_loader_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(fake_webview2_loader_${variant} PRIVATE fake_web_view_host ole32)
  add_dependencies(windows_tests fake_webview2_loader_${variant})
endforeach()
target_compile_definitions(fake_webview2_loader_without_create PRIVATE FAKE_WEBVIEW2_WITHOUT_CREATE)
# Stand-ins for the runtime's client library, each in a runtime version folder laid out as the
# runtime's installer lays it out: one that works, one without the creation export, and a file
# that is not a library. Test artifacts only: the installer never carries them.
set(TESSELYN_FAKE_RUNTIME_DIR ${CMAKE_BINARY_DIR}/fake-runtime)
set(TESSELYN_FAKE_RUNTIME_VERSION 130.0.2849.80)
foreach(variant working without_create)
  add_library(fake_webview2_client_${variant} MODULE ${CMAKE_SOURCE_DIR}/tests/windows/support/fake_webview2_client.cpp)
  set_target_properties(fake_webview2_client_${variant} PROPERTIES OUTPUT_NAME EmbeddedBrowserWebView PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${TESSELYN_FAKE_RUNTIME_DIR}/${variant}/${TESSELYN_FAKE_RUNTIME_VERSION}/EBWebView/x64)
  target_include_directories(fake_webview2_client_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(fake_webview2_client_${variant} PRIVATE fake_web_view_host ole32)
  add_dependencies(windows_tests fake_webview2_client_${variant})
endforeach()
target_compile_definitions(fake_webview2_client_without_create PRIVATE FAKE_WEBVIEW2_WITHOUT_CREATE)
file(WRITE ${TESSELYN_FAKE_RUNTIME_DIR}/not-a-library/${TESSELYN_FAKE_RUNTIME_VERSION}/EBWebView/x64/EmbeddedBrowserWebView.dll
  "text, not a library\n")
set(TESSELYN_FAKE_RUNTIME_DEFINITIONS "FAKE_RUNTIME_DIR=\"${TESSELYN_FAKE_RUNTIME_DIR}\""
  "FAKE_RUNTIME_VERSION=L\"${TESSELYN_FAKE_RUNTIME_VERSION}\"")
# In-process stand-ins for the web view's objects (web view, environment, event arguments), for
# the tests of the code that drives them.
add_library(fake_web_view STATIC ${CMAKE_SOURCE_DIR}/tests/windows/support/fake_web_view.cpp)
target_include_directories(fake_web_view PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/windows/support)
target_link_libraries(fake_web_view PUBLIC ole32)
target_link_libraries(windows_tests PRIVATE fake_web_view)
# What holds a fake web view: controllers, and the loader's environment creation in process.
add_library(fake_web_view_host STATIC ${CMAKE_SOURCE_DIR}/tests/windows/support/fake_web_view_host.cpp)
target_link_libraries(fake_web_view_host PUBLIC fake_web_view)
file(WRITE ${CMAKE_BINARY_DIR}/fake-webview2/not-a-library.dll "text, not a library\n")
target_include_directories(windows_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/native)
target_compile_definitions(windows_tests PRIVATE TESSELYN_WEB_DIST="${TESSELYN_WEB_DIST}"
  TESSELYN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Paths in the build folder go to the one test that needs them, so the others stay the same in
# every build folder (and the compiler cache serves them).
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/webview2_loader_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "TESSELYN_TEST_PROGRAM_DIR=\"${CMAKE_BINARY_DIR}\";FAKE_WEBVIEW2_DIR=\"${CMAKE_BINARY_DIR}/fake-webview2/working\";FAKE_WEBVIEW2_BROKEN_DIR=\"${CMAKE_BINARY_DIR}/fake-webview2/without_create\"")
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/webview2_runtime_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "${TESSELYN_FAKE_RUNTIME_DEFINITIONS};FAKE_WEBVIEW2_DIR=\"${CMAKE_BINARY_DIR}/fake-webview2\"")
# A stand-in for system tools that records how it was started (its path, like the loader test's,
# goes only to the test that starts it).
add_executable(record_arguments tests/windows/tools/record_arguments.cpp)
add_dependencies(windows_tests record_arguments)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/update_install_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "TESSELYN_RECORD_ARGUMENTS_EXE=\"$<TARGET_FILE:record_arguments>\"")
# The installer of a stand-in program in two versions, which the installer test installs and
# upgrades under Wine.
include(cmake/windows_installer.cmake)
tesselyn_add_installer(installer_test_old record_arguments ${CMAKE_BINARY_DIR}/installer-test-old.msi VERSION 1.0.0)
tesselyn_add_installer(installer_test_new record_arguments ${CMAKE_BINARY_DIR}/installer-test-new.msi VERSION 1.0.1)
add_dependencies(windows_tests installer_test_old installer_test_new)
add_test(NAME windows_installer_installs_and_upgrades
  COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/installer_test.sh ${CMAKE_BINARY_DIR}/installer-test-old.msi
    ${CMAKE_BINARY_DIR}/installer-test-new.msi)
set_tests_properties(windows_installer_installs_and_upgrades PROPERTIES TIMEOUT 240)
add_custom_command(TARGET windows_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSELYN_SHIPPED_DLLS} $<TARGET_FILE_DIR:windows_tests>)
# These run one at a time: under Wine, loopback listeners of test programs running side by side
# disturbed each other's connections (each passes alone, every time), and the update tests stage
# and count packages in this user's one temporary folder.
set(TESSELYN_WINDOWS_HTTP_TESTS
  "WindowsLoopbackClient.*:WindowsHttpTransfer.*:WindowsUpdaterFetch.*:WindowsLoopbackOwner.*:WindowsUpdateInstall.*:UpdaterDownload.*")
gtest_discover_tests(windows_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST windows_other_tests
  TEST_FILTER "-${TESSELYN_WINDOWS_HTTP_TESTS}" PROPERTIES TIMEOUT 120)
gtest_discover_tests(windows_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST windows_http_tests
  TEST_FILTER "${TESSELYN_WINDOWS_HTTP_TESTS}" PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# The program, tesselyn-desktop.exe (tesselyn.exe beside it is the daemon's name): GUI subsystem (no
# console window), wide entry point, the icon group and manifest linked in, the libgcrypt DLLs beside it.
add_executable(tesselyn-desktop WIN32 ${TESSELYN_WINDOWS_ENTRY} $<TARGET_OBJECTS:tesselyn_resources>)
target_link_options(tesselyn-desktop PRIVATE -municode)
target_link_libraries(tesselyn-desktop PRIVATE tesselyn_native tesselyn_web_assets)
add_custom_command(TARGET tesselyn-desktop POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSELYN_SHIPPED_DLLS} $<TARGET_FILE_DIR:tesselyn-desktop>)

# `msi`: the program's installer, tesselyn-<version>-x86_64.msi (made when asked for).
set(TESSELYN_MSI ${CMAKE_BINARY_DIR}/tesselyn-${PROJECT_VERSION}-x86_64.msi)
tesselyn_add_installer(msi tesselyn-desktop ${TESSELYN_MSI})
# What that installer holds, in the configuration a user installs (no test hooks); the target msi
# makes it first. No Wine here: the package and the import tables are read on the build machine.
if(NOT TESSELYN_TEST_BUILD)
  add_test(NAME windows_installer_contents COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/installer_contents_test.sh
    ${TESSELYN_MSI} ${CMAKE_OBJDUMP})
endif()

# Tests that need a desktop (windows, the tray, dialogs): one program of their own, run under Wine
# on a private Xvfb display.
file(GLOB TESSELYN_WINDOWS_GUI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/gui/*_test.cpp)
add_executable(windows_gui_tests ${TESSELYN_WINDOWS_GUI_TESTS} $<TARGET_OBJECTS:tesselyn_resources>)
target_link_libraries(windows_gui_tests PRIVATE tesselyn_native tesselyn_web_assets fake_web_view_host gtest gmock
  gtest_main)
# The window's tests also load the stand-in loader library, as the program loads the real one.
add_dependencies(windows_gui_tests fake_webview2_loader_working)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/gui/window_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "FAKE_WEBVIEW2_DIR=\"${CMAKE_BINARY_DIR}/fake-webview2/working\"")
add_test(NAME windows_gui_tests COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e-common/with_display.sh
  ${CMAKE_SOURCE_DIR}/tests/windows/gui/run_gui_tests.sh $<TARGET_FILE:windows_gui_tests>)
set_tests_properties(windows_gui_tests PROPERTIES TIMEOUT 240)
# The real program, started by one of them.
add_dependencies(windows_gui_tests tesselyn-desktop)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/gui/program_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "TESSELYN_PROGRAM_EXE=\"$<TARGET_FILE:tesselyn-desktop>\"")

# The program as a user installs it: installed from its installer into a fresh prefix, then
# started with a stand-in runtime registered, and with none.
add_executable(windows_program_tests ${CMAKE_SOURCE_DIR}/tests/windows/program/installed_program_test.cpp)
target_link_libraries(windows_program_tests PRIVATE gtest gtest_main ole32 shell32 uuid)
target_include_directories(windows_program_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/windows/support)
add_dependencies(windows_program_tests msi fake_webview2_client_working fake_webview2_client_without_create)
# The program's file name comes from its target, as the installer names it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/windows/program/installed_program_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "${TESSELYN_FAKE_RUNTIME_DEFINITIONS};TESSELYN_PROGRAM_FILE=L\"$<TARGET_FILE_NAME:tesselyn-desktop>\"")
add_test(NAME windows_installed_program COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e-common/with_display.sh
  ${CMAKE_SOURCE_DIR}/tests/windows/program/run_program_tests.sh ${TESSELYN_MSI} $<TARGET_FILE:windows_program_tests>)
set_tests_properties(windows_installed_program PROPERTIES TIMEOUT 300)
