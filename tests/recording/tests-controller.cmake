# Recording control: names and texts, the controller over the fake engine,
# the auto-stop settings, the countdown and the engine callback adapters.
recorder_add_test(tst_RecordRules LABELS unit SOURCES tst_RecordRules.cpp LIBS recordingcore FakeEngine)

if(NOT TARGET FakeEngine)
  return()
endif()
# The subsystems come before the fake engine on the link line, so that their
# engine calls find it.
set(RECORDING_TEST_LIBS recording settings devices history watermark FakeEngine Qt5::Widgets)
recorder_add_test(tst_RecordControl LABELS unit SOURCES tst_RecordControl.cpp RecordTestHost.h
                  LIBS ${RECORDING_TEST_LIBS})
recorder_add_test(tst_SegmentRecordManage LABELS unit SOURCES tst_SegmentRecordManage.cpp
                  LIBS ${RECORDING_TEST_LIBS})
recorder_add_test(tst_CountDown LABELS unit SOURCES tst_CountDown.cpp LIBS ${RECORDING_TEST_LIBS} hotkeys)
recorder_add_test(tst_RecordCallbacks LABELS unit SOURCES tst_RecordCallbacks.cpp LIBS ${RECORDING_TEST_LIBS})

# Over the real engine (e2e: the test X server and sound server).
if(TARGET RecordingFixture)
  recorder_add_test(tst_RecordControlE2E LABELS e2e ALONE SOURCES tst_RecordControlE2E.cpp RecordTestHost.h
                    LIBS recording settings devices history watermark hotkeys RecordingFixture Delmorra Qt5::Widgets
                    TIMEOUT 180)
endif()
