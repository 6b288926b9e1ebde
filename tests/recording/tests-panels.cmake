# The panels of a running recording: the floating panel and tray hint, the
# segment panel with its stop decision, the auto-stop dialog and the
# scheduled-task row.
recorder_add_test(tst_SegmentStopCheck LABELS unit SOURCES tst_SegmentStopCheck.cpp LIBS recordingcore FakeEngine)
recorder_add_test(tst_MoveEchoes LABELS unit SOURCES tst_MoveEchoes.cpp LIBS recordingcore FakeEngine)

if(NOT TARGET FakeEngine)
  return()
endif()
recorder_add_test(tst_FrmRecSegment LABELS unit SOURCES tst_FrmRecSegment.cpp
                  LIBS recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
recorder_add_test(tst_DlgSegmentSetting LABELS unit SOURCES tst_DlgSegmentSetting.cpp
                  LIBS recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
recorder_add_test(tst_RecFloat LABELS unit SOURCES tst_RecFloat.cpp RecordTestHost.h
                  LIBS recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
# Their look in each skin on the test X server.
recorder_add_test(tst_RecordingPanelsLook LABELS x11 SOURCES tst_RecordingPanelsLook.cpp
                  LIBS recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
# The floating panel, the tray hint, the auto-stop dialog, the segment panel
# and the task rows again at 200 % (the X screen's 96 DPI read as 192):
# nothing clipped or cut by its page.
add_test(NAME tst_RecordingPanelsLookZoom2
         COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh x11 $<TARGET_FILE:tst_RecordingPanelsLook>
                 floatingPanel trayHint segmentDialog segmentPanel taskRows)
set_tests_properties(tst_RecordingPanelsLookZoom2 PROPERTIES LABELS x11 TIMEOUT 120 ENVIRONMENT
                     "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_FONT_DPI=192")
# The auto-stop dialog's time fields typed into on the test X server.
recorder_add_test(tst_SegmentDialogInput LABELS x11 SOURCES tst_SegmentDialogInput.cpp
                  LIBS recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
