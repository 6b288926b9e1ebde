recorder_add_test(tst_CustomLineEdit LABELS unit SOURCES tst_CustomLineEdit.cpp LIBS uikit)
pkg_check_modules(UIKIT2_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
recorder_add_test(tst_HotkeyFieldX11 LABELS x11 SOURCES tst_HotkeyFieldX11.cpp LIBS uikit PkgConfig::UIKIT2_XTEST)
