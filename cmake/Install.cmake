# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the game so the desktop lists it like any other:
# the program, its menu entry, the icon in every size of the icon theme, the software
# catalogue's metadata, the manual page, the changelog and the licence. Everything the
# game itself loads is compiled into it, so the installed game needs nothing from the
# source or build folders.
# `cpack -G DEB` (run in a build folder configured with MIRREL_DEBIAN_LAYOUT, as
# scripts/package does) makes the Debian package from the same install.
include(GNUInstallDirs)

option(MIRREL_DEBIAN_LAYOUT
  "Install as the Debian package lays the game out: the program in games/, the licence as Debian's own" OFF)
# A program installed for playing has no use for the debugging information of a
# RelWithDebInfo build (about 95 % of its size); the build folder's copy keeps it.
option(MIRREL_INSTALL_STRIP "Strip the program as it is installed" ON)

set(MIRREL_APP_ID com.galdrent.Mirrel)
set(MIRREL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(MIRREL_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/resources/debian)
set(MIRREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/mirrel)
# Debian's policy puts games in /usr/games; anywhere else the program goes with the
# other programs, in bin/.
if(MIRREL_DEBIAN_LAYOUT)
  set(MIRREL_INSTALL_BINDIR games)
else()
  set(MIRREL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()

if(MIRREL_INSTALL_STRIP)
  # Read by the install rule of the program below; `cmake --install --strip` sets it too.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP 1)")
endif()
install(TARGETS mirrel RUNTIME DESTINATION ${MIRREL_INSTALL_BINDIR})
if(MIRREL_DEBIAN_LAYOUT AND CMAKE_STRIP)
  # As Debian's own packaging strips: the compiler's notes go too.
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MIRREL_INSTALL_BINDIR}/mirrel\" COMMAND_ERROR_IS_FATAL ANY)")
endif()

# The menu entry starts the program by its full installed path, so it works for a
# prefix whose programs are not on the desktop's PATH (~/.local) and for /usr/games.
# The path is known only as the install runs (`--prefix` may change it), so the entry
# is written then.
install(CODE "
  set(MIRREL_DESKTOP_IN \"${MIRREL_DESKTOP_DIR}/${MIRREL_APP_ID}.desktop\")
  set(MIRREL_DESKTOP_OUT \"${CMAKE_CURRENT_BINARY_DIR}/desktop/${MIRREL_APP_ID}.desktop\")
  set(MIRREL_EXEC_DIR \"${MIRREL_INSTALL_BINDIR}\")
  set(MIRREL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
install(FILES ${MIRREL_DESKTOP_DIR}/${MIRREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# tools/make_images.cpp draws these from the game's own wood and sticks.
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/Icon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MIRREL_APP_ID}.png)
endforeach()

# The manual page comes from the list of options `mirrel --help` prints; it and the
# changelog are compressed as Debian wants them, without a name or time stamp in the
# archive so that the same source gives the same files.
set(MIRREL_RELEASE_DATE 2026-12-14)
add_executable(make_manpage ${PROJECT_SOURCE_DIR}/tools/make_manpage.cpp)
target_link_libraries(make_manpage PRIVATE mirrel_platform)
set(MIRREL_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/mirrel.6)
add_custom_command(OUTPUT ${MIRREL_MANPAGE}.gz
  COMMAND make_manpage ${PROJECT_VERSION} ${MIRREL_RELEASE_DATE} > ${MIRREL_MANPAGE}
  COMMAND gzip -9nf ${MIRREL_MANPAGE}
  DEPENDS make_manpage
  COMMENT "Writing the manual page")
set(MIRREL_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MIRREL_CHANGELOG}
  COMMAND gzip -9nc ${MIRREL_DEBIAN_DIR}/changelog > ${MIRREL_CHANGELOG}
  DEPENDS ${MIRREL_DEBIAN_DIR}/changelog)
add_custom_target(mirrel_docs ALL DEPENDS ${MIRREL_MANPAGE}.gz ${MIRREL_CHANGELOG})
install(FILES ${MIRREL_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MIRREL_CHANGELOG} DESTINATION ${MIRREL_DOC_DIR})

# The licence in Debian's machine-readable form, which names the system's own copy
# of the GPL; elsewhere the full text goes beside it.
install(FILES ${MIRREL_DEBIAN_DIR}/copyright DESTINATION ${MIRREL_DOC_DIR})
if(NOT MIRREL_DEBIAN_LAYOUT)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${MIRREL_DOC_DIR})
endif()

# --- The Debian package -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirrel)
set(CPACK_PACKAGE_VENDOR "The Mirrel developers")
set(CPACK_PACKAGE_CONTACT "The Mirrel developers <mirrel@galdrent.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pick-up sticks on a wooden table")
# Debian shows the description as lines of at most 80 characters; the lines here are
# kept as written.
set(CPACK_PACKAGE_DESCRIPTION
    "Seventy-one coloured sticks lie crossed on a wooden table: take them one at a
time, only a stick that no other stick lies across, against a 120-second
clock. The best hundred results are kept in a records table on this computer.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://galdrent.com/mirrel/)
# dpkg-shlibdeps finds the libraries the game links to; these are what it loads or
# uses without linking: Qt's window-system and SQLite plugins and the text font.
# The colour emoji font only draws emoji in players' names, which fall back to the
# desktop's other fonts without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-color-emoji")
include(CPack)
