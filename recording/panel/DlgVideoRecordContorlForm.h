#pragma once

class AlignToolbutton;
class CustomLEDFrame;
class FrmRecSegment;
class GwColor;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class VolumeMeasureSlider;
class YkSlider;

namespace Ui {

// The recording control panel's form: every widget, named by its object
// name, made once by setupUi; retranslateUi sets the texts again on a
// language change.
struct DlgVideoRecordContorl
{
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *ykDialogExClient = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;

    // The bar.
    QFrame *frmContent = nullptr;
    QToolButton *btnFloat = nullptr;
    QToolButton *btnResume = nullptr;
    QToolButton *btnPause = nullptr;
    QToolButton *btnStop = nullptr;
    QFrame *frmFileInfo = nullptr;
    QLabel *lblLenth = nullptr;
    QLabel *lblSize = nullptr;
    QToolButton *btnSnapshot = nullptr;
    QToolButton *btnClock = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnOther = nullptr;
    QFrame *frmTray = nullptr;
    QToolButton *btnTray = nullptr;

    // The tool area and its pages.
    QFrame *frmStateMachineCon = nullptr;
    QFrame *frmPlace = nullptr;
    QStackedWidget *frmStateMachine = nullptr;
    QWidget *pageTime = nullptr;
    ::FrmRecSegment *frmRecSegment = nullptr;
    QWidget *pageEdit = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    // The drawing toolbar, made by the panel when Edit is first opened; its
    // stand-in holds the page's size until then.
    GwColor *frmEdit = nullptr;
    QWidget *frmEditStandIn = nullptr;
    QWidget *pageOther = nullptr;
    QFrame *frmOtherL = nullptr;
    QToolButton *btnFixedMode = nullptr;
    QToolButton *btnSurroundMouse = nullptr;
    QToolButton *btnFollowMouse = nullptr;
    QFrame *frmModeHelp = nullptr;
    QLabel *labHelp = nullptr;
    QFrame *frmOtherR = nullptr;
    QFrame *frmValume = nullptr;
    QFrame *frmCam = nullptr;
    QToolButton *btnCameraOn = nullptr;
    QToolButton *btnCameraOff = nullptr;
    QFrame *frmSp = nullptr;
    CustomLEDFrame *frmSpkFFT = nullptr;
    QFrame *frmSpeaker = nullptr;
    QToolButton *btnSpeaker = nullptr;
    QToolButton *btnSpeakerMute = nullptr;
    VolumeMeasureSlider *sliderAudioVolume = nullptr;
    QFrame *frmMi = nullptr;
    CustomLEDFrame *frmMicFFT = nullptr;
    QFrame *frmMircophone = nullptr;
    QToolButton *btnMicro = nullptr;
    QToolButton *btnMicroMute = nullptr;
    VolumeMeasureSlider *sliderMiroVolume = nullptr;
    QFrame *frmZoom = nullptr;
    QLabel *labZoom = nullptr;
    YkSlider *sliderZoom = nullptr;
    QToolButton *btnReset = nullptr;
    QFrame *frmOtherOpt = nullptr;
    QLabel *label = nullptr;
    AlignToolbutton *btnWindowList = nullptr;

    void setupUi(QDialog *pDialog);
    void retranslateUi(QDialog *pDialog);
};

} // namespace Ui
