# Dialog base, message box, signal hub, prompts, warnings, guides, skin
# chooser, title tools and the top-most hint.

set(UIKIT_SOURCES_1
  DlgDWMCloseWarn.cpp DlgDWMCloseWarn.ui
  DlgGameGuide.cpp DlgGameGuide.ui
  DlgGuide.cpp DlgGuide.ui
  DlgLowPerformanceWarn.cpp DlgLowPerformanceWarn.ui
  DlgMiniHelp.cpp DlgMiniHelp.ui
  DlgOptionHelp.cpp DlgOptionHelp.ui
  DlgQuitMessage.cpp DlgQuitMessage.ui
  DlgSkinChoose.cpp DlgSkinChoose.ui
  DlgVWarning.cpp DlgVWarning.ui
  DlgVWarning_LimitRes.cpp
  DlgWarningCliped.cpp
  DlgWarningRemind.cpp DlgWarningRemind.ui
  GwSkinShow.cpp GwSkinShow.ui
  SignalsTransfer.cpp
  TitleTool.cpp TitleTool.ui
  ToolBarMenu.cpp
  TopMostHintDlg.cpp TopMostHintDlg.ui
  UIMessageBox.cpp
  UiKitPaths.cpp
  ZRDialogBase.cpp
)
set(UIKIT_LIBS_1)

# The shortcuts the privacy guide opens, delivered beside the program.
foreach(shortcut privacy_mic.url privacy_cam.url)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${shortcut} ${RECORDER_BIN_DIR}/${shortcut} COPYONLY)
endforeach()
