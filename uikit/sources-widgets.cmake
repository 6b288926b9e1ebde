# Input widgets, time editor, colour picker, shadow pop-up, wait dialog,
# sliding pages, meters, overlay scroll bars and the animated widgets.
set(UIKIT_SOURCES_2
  AnimationBtn.cpp
  CustomCombox.cpp
  CustomFeedbackLineEdit.cpp
  CustomSpin.cpp
  CustomTextEdit.cpp
  FrameTimeEdit.cpp
  GifLabel.cpp
  GwSwitchButton.cpp GwSwitchButton.ui
  LabelForGif.cpp
  PicClrFrm.cpp PicClrFrm.ui
  PickClrDlg.cpp PickClrDlg.ui
  PopupPlacement.cpp
  PrivateListWidget.cpp
  PrivateListWidgetDelegate.cpp
  QAnimationStackedWidget.cpp
  ProgressDialog.cpp ProgressDialog.ui
  ShadowSetDlg.cpp ShadowSetDlg.ui
  TextWidget.cpp
  ThumbFrame.cpp
  TimeSectionTyping.cpp
  TransientScrollBar.cpp
  UiKitZoom.cpp
  VolumeMeasure.cpp
  VolumeMeasureSlider.cpp
  ShownPlace.cpp
  ShownPlaceKeeper.cpp
  NativeWindowWatch.cpp
  WindowDragger.cpp
  YkWinTitleBar.cpp
  YkAutoMoveScrollArea.cpp
  customTimeEdit.cpp
)
set(UIKIT_LIBS_2 os)
