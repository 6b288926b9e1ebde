# Dialog base, signal hub, prompts, warnings, guides, skin chooser, title tools.
recorder_add_test(tst_SignalsTransfer LABELS unit SOURCES tst_SignalsTransfer.cpp LIBS uikit)
recorder_add_test(tst_DialogBase LABELS unit SOURCES tst_DialogBase.cpp LIBS uikit)
recorder_add_test(tst_WarningRemind LABELS unit SOURCES tst_WarningRemind.cpp LIBS uikit)
recorder_add_test(tst_QuitMessage LABELS unit SOURCES tst_QuitMessage.cpp LIBS uikit)
recorder_add_test(tst_Warnings LABELS unit SOURCES tst_Warnings.cpp LIBS uikit)
recorder_add_test(tst_Guides LABELS unit SOURCES tst_Guides.cpp LIBS uikit)
recorder_add_test(tst_SkinChoose LABELS unit SOURCES tst_SkinChoose.cpp LIBS uikit)
recorder_add_test(tst_TitleTools LABELS unit SOURCES tst_TitleTools.cpp LIBS uikit)
