# Scheduled tasks and the mini bar: the option text a task hands over, and the bar's edge docking.
recorder_add_test(tst_TaskOptions LABELS unit SOURCES tst_TaskOptions.cpp LIBS recordingcore)
recorder_add_test(tst_FloatDock LABELS unit SOURCES tst_FloatDock.cpp LIBS recording FakeEngine)

if(NOT TARGET FakeEngine)
  return()
endif()
recorder_add_test(tst_GwFloatWindow LABELS x11 SOURCES tst_GwFloatWindow.cpp
                  LIBS recordingmini mainwindow FakeEngine Qt5::Widgets)
# The bar's buttons and menus beside a real home window, and its look.
recorder_add_test(tst_GwFloatWindowBar LABELS x11 SOURCES tst_GwFloatWindowBar.cpp
                  LIBS recordingmini mainwindow FakeEngine Qt5::Widgets)
set_target_properties(tst_GwFloatWindowBar PROPERTIES AUTOUIC OFF)
# The bar's look again at 200 % (the X screen's 96 DPI read as 192): the
# preset name whole, nothing clipped.
add_test(NAME tst_GwFloatWindowBarZoom2
         COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh x11 $<TARGET_FILE:tst_GwFloatWindowBar> look)
set_tests_properties(tst_GwFloatWindowBarZoom2 PROPERTIES LABELS x11 TIMEOUT 120 ENVIRONMENT
                     "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_FONT_DPI=192")
