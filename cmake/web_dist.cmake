# TESSELYN_WEB_DIST: the folder whose files are embedded as the web application (the web build's
# output, or a placeholder page before there is one), and TESSELYN_WEB_FILES, its files.
# Globbed with CONFIGURE_DEPENDS so that a web build made after configuring is picked up.
file(GLOB TESSELYN_WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/dist/index.html)
if(TESSELYN_WEB_PAGE)
  set(TESSELYN_WEB_DIST ${CMAKE_SOURCE_DIR}/web/dist)
else()
  set(TESSELYN_WEB_DIST ${CMAKE_SOURCE_DIR}/assets/placeholder)
endif()
file(GLOB_RECURSE TESSELYN_WEB_FILES CONFIGURE_DEPENDS ${TESSELYN_WEB_DIST}/*)
