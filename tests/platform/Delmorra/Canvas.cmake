# The drawing canvas (platform/Delmorra/canvas): without a window, and the
# recorder's host under X.
recorder_add_test(tst_DrawingCanvas LABELS unit SOURCES Delmorra/tst_DrawingCanvas.cpp
                  LIBS Delmorra Qt5::Gui Qt5::Svg)
target_include_directories(tst_DrawingCanvas PRIVATE ${CMAKE_SOURCE_DIR}/platform/Delmorra)
recorder_add_test(tst_CanvasRecording LABELS x11 SOURCES Delmorra/tst_CanvasRecording.cpp
                  LIBS RecordingFixture Qt5::Widgets)
