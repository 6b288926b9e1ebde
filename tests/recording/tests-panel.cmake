# The recording control panel.
if(NOT TARGET FakeEngine)
  return()
endif()
recorder_add_test(tst_DlgVideoRecordContorl LABELS unit SOURCES tst_DlgVideoRecordContorl.cpp RecordTestHost.h
                  LIBS recordingpanel recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
recorder_add_test(tst_InitCoreProperty LABELS unit SOURCES tst_InitCoreProperty.cpp
                  LIBS recording FakeEngine Qt5::Widgets)
recorder_add_test(tst_DlgVideoRecordContorlX11 LABELS x11 ALONE SOURCES tst_DlgVideoRecordContorlX11.cpp RecordTestHost.h
                  LIBS recordingpanel recording settings devices history watermark hotkeys FakeEngine TestWindows
                       Qt5::Widgets)
# Over the real engine (e2e: the test X server and sound server).
if(TARGET RecordingFixture AND TARGET TestWindows)
  recorder_add_test(tst_DlgVideoRecordContorlE2E LABELS e2e ALONE SOURCES tst_DlgVideoRecordContorlE2E.cpp RecordTestHost.h
                    LIBS recordingpanel recording settings devices history watermark hotkeys RecordingFixture TestWindows
                         Delmorra Qt5::Widgets
                    TIMEOUT 120)
endif()
