# Other programs' windows: the window menu, the chooser, the lock-window and
# exclusion dialogs, on the real engine and windows of another process.
recorder_add_test(tst_WindowPickers LABELS x11 SOURCES tst_WindowPickers.cpp
                  LIBS recordingwindows settings devices Delmorra TestWindows TIMEOUT 120)
