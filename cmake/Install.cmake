# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the game so the desktop lists it like any other:
# the menu entry, the icon in every size of the icon theme, the software catalogue's
# metadata and the licence. Everything the game itself loads is compiled into it, so
# the installed game needs nothing from the source or build folders.
# `cpack -G DEB` (run in the build folder) makes the Debian package from the same install.
include(GNUInstallDirs)

set(MIRREL_APP_ID com.galdrent.Mirrel)
set(MIRREL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

install(FILES ${MIRREL_DESKTOP_DIR}/${MIRREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIRREL_DESKTOP_DIR}/${MIRREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# tools/make_images.cpp draws these from the game's own wood and sticks.
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/Icon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MIRREL_APP_ID}.png)
endforeach()
# Debian looks for the licence under this name; other systems find it there too.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirrel RENAME copyright)

# --- The Debian package -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirrel)
set(CPACK_PACKAGE_VENDOR "The Mirrel developers")
set(CPACK_PACKAGE_CONTACT "The Mirrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pick-up sticks on a wooden table")
set(CPACK_PACKAGE_DESCRIPTION
    "Seventy-one coloured sticks lie crossed on a wooden table: take them one at a time, \
only a stick that no other stick lies across, against a 120-second clock. The best \
hundred results are kept in a records table on this computer.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://galdrent.com/mirrel/)
# dpkg-shlibdeps finds the libraries the game links to; these are what it loads or
# uses without linking: Qt's window-system and SQLite plugins and the fonts it draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-liberation2, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
