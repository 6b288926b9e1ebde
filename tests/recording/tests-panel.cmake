# The recording control panel.
if(NOT TARGET FakeEngine)
  return()
endif()
recorder_add_test(tst_DlgVideoRecordContorl LABELS unit SOURCES tst_DlgVideoRecordContorl.cpp RecordTestHost.h
                  LIBS recordingpanel recording settings devices history watermark hotkeys FakeEngine Qt5::Widgets)
recorder_add_test(tst_InitCoreProperty LABELS unit SOURCES tst_InitCoreProperty.cpp
                  LIBS recording FakeEngine Qt5::Widgets)
