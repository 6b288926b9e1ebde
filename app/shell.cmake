# The shell window and what it owns: task hand-off, tray icon,
# after-recording countdown and actions, full-screen watcher, drop-down menu.
set(shell_sources
  ${CMAKE_CURRENT_LIST_DIR}/CallBackFullChange.h
  ${CMAKE_CURRENT_LIST_DIR}/DlgAutoShutdownTips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListenAppFull.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowBaseActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowBaseEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowBaseEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowBaseMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YkSystemTrayIcon.cpp
)
# Neighbours the shell calls.
set(shell_links Guide os Qt5::Network Qt5::Xml)
foreach(neighbour settings settingsui uikit recording recordingmini mainwindow devices screenshot history hotkeys MirrorManage
                  preferences outreach)
  if(TARGET ${neighbour})
    list(APPEND shell_links ${neighbour})
  endif()
endforeach()
