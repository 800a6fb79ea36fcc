# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install`: writes the menu entry with the program's full installed
# path in its Exec line and installs it. Install.cmake sets the MIRREL_ variables.
set(exec "${CMAKE_INSTALL_PREFIX}/${MIRREL_EXEC_DIR}/mirrel")
# The desktop's Exec line would need quoting and escapes for these; a prefix with
# them is refused rather than given a menu entry that does not start.
if(exec MATCHES "[][ \t\"'\\$`<>~|&;*?#()]")
  message(FATAL_ERROR "The menu entry cannot start a program at ${exec}: install to a prefix without spaces or quotes")
endif()
file(READ "${MIRREL_DESKTOP_IN}" entry)
string(REPLACE "\nExec=mirrel\n" "\nExec=${exec}\n" entry "${entry}")
file(WRITE "${MIRREL_DESKTOP_OUT}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${MIRREL_APPLICATIONS_DIR}" TYPE FILE FILES "${MIRREL_DESKTOP_OUT}")
