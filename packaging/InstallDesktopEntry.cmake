# Writes the desktop entry for the prefix the install goes to and installs it.
# Set by the install step before: RECORDER_DESKTOP_IN, RECORDER_STAGE_DIR,
# RECORDER_INSTALL_DIR.
set(launcher "${CMAKE_INSTALL_PREFIX}/${RECORDER_INSTALL_DIR}/loader")
# The desktop entry's own quoting: a path with blanks or reserved characters
# goes in double quotes, with " ` $ and \ escaped (and \ once more, as the
# value itself is a string with escapes).
if(launcher MATCHES "[ \t\"'`$\\\\<>~|&;*?#()]")
  string(REPLACE "\\" "\\\\\\\\" quoted "${launcher}")
  string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\\\`" quoted "${quoted}")
  string(REPLACE "$" "\\\\$" quoted "${quoted}")
  set(exec "\"${quoted}\"")
else()
  set(exec "${launcher}")
endif()
string(REPLACE "%" "%%" exec "${exec}")
file(READ "${RECORDER_DESKTOP_IN}" text)
string(REPLACE "@EXEC@" "${exec}" text "${text}")
string(REPLACE "@TRYEXEC@" "${launcher}" text "${text}")
file(WRITE "${RECORDER_STAGE_DIR}/tessaryn.desktop" "${text}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${RECORDER_STAGE_DIR}/tessaryn.desktop")
