# Install rules for Linux (`cmake --install build`, and the Debian package): the program, its
# sound-output module, the desktop entry, the icon in five sizes, the AppStream metadata, the
# manual page and the documents that come with the program. Paths follow GNUInstallDirs; an
# installed program finds the rest through them (io/locations.h, io/sound.h).
include(GNUInstallDirs)

# Qt's project setup gives installed targets a $ORIGIN run path; Qt and everything else they need
# is in the system's library folders, so they install without one.
set_target_properties(quillmark quillmark_wave_output quillmark_print_output PROPERTIES
  INSTALL_RPATH "")
install(TARGETS quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A private module, not a library for others: in a folder of its own under the library folder.
install(TARGETS quillmark_wave_output quillmark_print_output
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quillmark)

# io/CMakeLists.txt compiles that folder's absolute path into the program (io/module_loader.h).

set(quillmark_dist ${PROJECT_SOURCE_DIR}/dist/linux)
set(quillmark_dist_out ${PROJECT_BINARY_DIR}/dist)

# The desktop entry is named after the AppStream id, as software centres want.
install(FILES ${quillmark_dist}/org.example.quillmark.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The 16 and 32 pixel icons are the window's own; the generator draws the bigger ones for the
# desktop (assets/README.md).
foreach(size 16 32 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME quillmark.png)
endforeach()

# The publisher's settings, escaped for XML.
string(REPLACE "&" "&amp;" QUILLMARK_XML_MAKER "${QUILLMARK_MAKER_NAME}")
string(REPLACE "<" "&lt;" QUILLMARK_XML_MAKER "${QUILLMARK_XML_MAKER}")
string(REPLACE "&" "&amp;" QUILLMARK_XML_HOMEPAGE "${QUILLMARK_URL_SPWEB}")
# Software centres show the screenshot from the publisher's site (docs/screenshot.png there).
set(QUILLMARK_SCREENSHOT_URL "https://example.org/quillmark/screenshot.png" CACHE STRING
  "Address of the window's screenshot, for the AppStream metadata")
string(REPLACE "&" "&amp;" QUILLMARK_XML_SCREENSHOT "${QUILLMARK_SCREENSHOT_URL}")
configure_file(${quillmark_dist}/org.example.quillmark.metainfo.xml.in
  ${quillmark_dist_out}/org.example.quillmark.metainfo.xml @ONLY)
install(FILES ${quillmark_dist_out}/org.example.quillmark.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian wants it (-n: no time stamp, so builds are repeatable).
configure_file(${quillmark_dist}/quillmark.6.in ${quillmark_dist_out}/quillmark.6 @ONLY)
add_custom_command(OUTPUT ${quillmark_dist_out}/quillmark.6.gz
  COMMAND gzip -9 -n -f -k quillmark.6
  DEPENDS ${quillmark_dist_out}/quillmark.6
  WORKING_DIRECTORY ${quillmark_dist_out}
  COMMENT "Compressing the manual page")
add_custom_target(quillmark_manual ALL DEPENDS ${quillmark_dist_out}/quillmark.6.gz)
install(FILES ${quillmark_dist_out}/quillmark.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# What Debian wants beside every package's files: the machine-readable copyright, and the
# changelog of a native package (its version has no Debian revision), compressed without a time
# stamp.
configure_file(${quillmark_dist}/copyright.in ${quillmark_dist_out}/copyright @ONLY)
configure_file(${quillmark_dist}/changelog.in ${quillmark_dist_out}/changelog @ONLY)
add_custom_command(OUTPUT ${quillmark_dist_out}/changelog.gz
  COMMAND gzip -9 -n -f -k changelog
  DEPENDS ${quillmark_dist_out}/changelog
  WORKING_DIRECTORY ${quillmark_dist_out}
  COMMENT "Compressing the changelog")
add_custom_target(quillmark_changelog ALL DEPENDS ${quillmark_dist_out}/changelog.gz)
install(FILES ${quillmark_dist_out}/copyright ${quillmark_dist_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmark)

# The guides, suck.txt and stats.htm (cmake/Documents.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Documents.cmake)
install(FILES ${QUILLMARK_DOCUMENT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmark)
