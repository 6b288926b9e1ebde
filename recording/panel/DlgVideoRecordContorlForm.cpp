/*
 * Builds the widget tree of the recording control panel and sets its translated texts. A client
 * frame fills the dialog and stacks two parts: the button bar on top, and below it a tool area
 * whose stacked widget holds the time, edit and settings pages. Small helpers create each frame,
 * layout and button, while setupUi joins them from the outside in, so a parent exists before its
 * children. The pointers stored on the way are what retranslateUi writes through, so it may run
 * only after the widgets exist; setupUi calls it near its end and then picks the settings page.
 */
#include "recording/panel/DlgVideoRecordContorlForm.h"

#include "Tavrilo/AlignToolbutton.h"
#include "Tavrilo/YkSlider.h"
#include "devices/CustomLEDFrame.h"
#include "recording/ui/FrmRecSegment.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passing the owner to the constructor installs the layout on that widget, and a widget can hold
// just one, so call this once per container. Margins are zeroed because Qt would otherwise take
// them from the style, which would put gaps between the nested frames.
template <class Layout> Layout *plainLayout(QWidget *pOwner, const char *pszName, int nSpacing = 0)
{
    auto *pLayout = new Layout(pOwner);
    pLayout->setObjectName(pszName);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(nSpacing);
    return pLayout;
}

// The parent owns the new widget and deletes it with itself, so nobody frees these by hand. The
// caller still has to add it to a layout. The object name is what style sheet selectors and
// findChild match, so renaming one can silently drop its styling.
template <class Widget> Widget *named(QWidget *pParent, const char *pszName)
{
    auto *pWidget = new Widget(pParent);
    pWidget->setObjectName(pszName);
    return pWidget;
}

QFrame *plainFrame(QWidget *pParent, const char *pszName)
{
    QFrame *pFrame = named<QFrame>(pParent, pszName);
    pFrame->setFrameShape(QFrame::NoFrame);
    return pFrame;
}

// Unlike the other helpers this one also adds the widget to the layout, so the order of the calls
// is the order on the screen. Without focus, a button stays out of the Tab order and leaves the
// keyboard with whatever had it.
QToolButton *button(QWidget *pParent, QLayout *pLayout, const char *pszName, bool bCheckable = false)
{
    auto *pButton = named<QToolButton>(pParent, pszName);
    pButton->setCheckable(bCheckable);
    pButton->setFocusPolicy(Qt::NoFocus);
    pLayout->addWidget(pButton);
    return pButton;
}

// A spacer of zero size that takes up spare room along one axis. The layout it is added to owns
// it, so each place needs a new one.
QSpacerItem *expanding(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                         : new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

namespace Ui {

// Call it once, on a dialog that has no layout yet: it allocates every widget anew and overwrites
// the stored pointers. Layouts kept in local variables are still owned by their frames; those
// stored as members stay reachable for the panel later.
void DlgVideoRecordContorl::setupUi(QDialog *pDialog)
{
    pDialog->setObjectName("DlgVideoRecordContorl");
    pDialog->resize(770, 193);
    verticalLayout = plainLayout<QVBoxLayout>(pDialog, "verticalLayout");
    ykDialogExClient = plainFrame(pDialog, "ykDialogExClient");
    verticalLayout->addWidget(ykDialogExClient);
    verticalLayout_2 = plainLayout<QVBoxLayout>(ykDialogExClient, "verticalLayout_2");

    // The bar.
    frmContent = plainFrame(ykDialogExClient, "frmContent");
    // No stretch here against a stretch of 1 for the tool area below: when the panel grows, the
    // extra height goes to the tools and the bar keeps its own. Hiding frmStateMachineCon leaves
    // just the bar.
    verticalLayout_2->addWidget(frmContent);
    auto *horizontalLayout = plainLayout<QHBoxLayout>(frmContent, "horizontalLayout");
    btnFloat = button(frmContent, horizontalLayout, "btnFloat", true);
    btnResume = button(frmContent, horizontalLayout, "btnResume");
    btnPause = button(frmContent, horizontalLayout, "btnPause");
    btnStop = button(frmContent, horizontalLayout, "btnStop");
    frmFileInfo = plainFrame(frmContent, "frmFileInfo");
    horizontalLayout->addWidget(frmFileInfo);
    auto *horizontalLayout_2 = plainLayout<QHBoxLayout>(frmFileInfo, "horizontalLayout_2");
    // The spacer comes before the two labels, so spare width gathers on their left and the texts
    // stay against the right edge of the frame.
    horizontalLayout_2->addItem(expanding(Qt::Horizontal));
    lblLenth = named<QLabel>(frmFileInfo, "lblLenth");
    lblSize = named<QLabel>(frmFileInfo, "lblSize");
    horizontalLayout_2->addWidget(lblLenth);
    horizontalLayout_2->addWidget(lblSize);
    horizontalLayout->addItem(expanding(Qt::Horizontal));
    btnSnapshot = button(frmContent, horizontalLayout, "btnSnapshot");
    btnClock = button(frmContent, horizontalLayout, "btnClock", true);
    btnEdit = button(frmContent, horizontalLayout, "btnEdit", true);
    btnNext = button(frmContent, horizontalLayout, "btnNext");
    btnOther = button(frmContent, horizontalLayout, "btnOther", true);
    frmTray = plainFrame(frmContent, "frmTray");
    horizontalLayout->addWidget(frmTray);
    auto *verticalLayout_5 = plainLayout<QVBoxLayout>(frmTray, "verticalLayout_5");
    btnTray = button(frmTray, verticalLayout_5, "btnTray");
    // Keeps the tray button at the top of its column when the bar is taller than the button.
    verticalLayout_5->addItem(expanding(Qt::Vertical));

    // The tool area.
    frmStateMachineCon = plainFrame(ykDialogExClient, "frmStateMachineCon");
    verticalLayout_2->addWidget(frmStateMachineCon, 1);
    auto *horizontalLayout_15 = plainLayout<QHBoxLayout>(frmStateMachineCon, "horizontalLayout_15");
    frmPlace = plainFrame(frmStateMachineCon, "frmPlace");
    horizontalLayout_15->addWidget(frmPlace);
    // The stack's size hint covers the largest of its pages, not just the one in front, so a page
    // that grows can make the whole panel taller or wider.
    frmStateMachine = named<QStackedWidget>(frmStateMachineCon, "frmStateMachine");
    horizontalLayout_15->addWidget(frmStateMachine);

    pageTime = named<QWidget>(frmStateMachine, "pageTime");
    auto *horizontalLayout_5 = plainLayout<QHBoxLayout>(pageTime, "horizontalLayout_5");
    // The leading :: picks the global widget class, since this code sits inside namespace Ui.
    frmRecSegment = named<::FrmRecSegment>(pageTime, "frmRecSegment");
    horizontalLayout_5->addWidget(frmRecSegment);
    frmStateMachine->addWidget(pageTime);

    pageEdit = named<QWidget>(frmStateMachine, "pageEdit");
    // The page is left empty and its layout is kept as a member, so that the drawing toolbar can
    // be put in later. Until then frmEdit is null and must be tested before use, as
    // placeBesideRecordRect does.
    horizontalLayout_3 = plainLayout<QHBoxLayout>(pageEdit, "horizontalLayout_3");
    frmStateMachine->addWidget(pageEdit);

    pageOther = named<QWidget>(frmStateMachine, "pageOther");
    auto *horizontalLayout_10 = plainLayout<QHBoxLayout>(pageOther, "horizontalLayout_10");
    frmOtherL = plainFrame(pageOther, "frmOtherL");
    horizontalLayout_10->addWidget(frmOtherL);
    auto *verticalLayout_3 = plainLayout<QVBoxLayout>(frmOtherL, "verticalLayout_3");
    btnFixedMode = button(frmOtherL, verticalLayout_3, "btnFixedMode", true);
    btnSurroundMouse = button(frmOtherL, verticalLayout_3, "btnSurroundMouse", true);
    btnFollowMouse = button(frmOtherL, verticalLayout_3, "btnFollowMouse", true);
    // A tool button keeps to its size hint by default; the expanding policy makes the three modes
    // equally wide whatever the length of their translated texts.
    for (QToolButton *pMode : {btnFixedMode, btnSurroundMouse, btnFollowMouse})
        pMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalLayout_3->addItem(expanding(Qt::Vertical));
    frmModeHelp = plainFrame(frmOtherL, "frmModeHelp");
    verticalLayout_3->addWidget(frmModeHelp);
    auto *horizontalLayout_9 = plainLayout<QHBoxLayout>(frmModeHelp, "horizontalLayout_9");
    labHelp = named<QLabel>(frmModeHelp, "labHelp");
    // The text is read as HTML in all cases, so a plain "<" or "&" put into it must be escaped.
    labHelp->setTextFormat(Qt::RichText);
    horizontalLayout_9->addWidget(labHelp);
    horizontalLayout_9->addItem(expanding(Qt::Horizontal));

    frmOtherR = plainFrame(pageOther, "frmOtherR");
    // The right column takes the spare width; the mode column keeps to its hint.
    horizontalLayout_10->addWidget(frmOtherR, 1);
    auto *verticalLayout_6 = plainLayout<QVBoxLayout>(frmOtherR, "verticalLayout_6");
    frmValume = plainFrame(frmOtherR, "frmValume");
    verticalLayout_6->addWidget(frmValume);
    auto *horizontalLayout_4 = plainLayout<QHBoxLayout>(frmValume, "horizontalLayout_4");
    frmCam = plainFrame(frmValume, "frmCam");
    horizontalLayout_4->addWidget(frmCam);
    auto *layoutCam = plainLayout<QHBoxLayout>(frmCam, "horizontalLayout_7");
    // Both camera buttons sit side by side in the layout and stand for one switch: the preparation
    // shows one and hides the other, and the layout closes the gap.
    btnCameraOn = button(frmCam, layoutCam, "btnCameraOn");
    btnCameraOff = button(frmCam, layoutCam, "btnCameraOff");

    frmSp = plainFrame(frmValume, "frmSp");
    horizontalLayout_4->addWidget(frmSp, 1);
    auto *layoutSp = plainLayout<QVBoxLayout>(frmSp, "verticalLayout_7");
    frmSpkFFT = named<CustomLEDFrame>(frmSp, "frmSpkFFT");
    frmSpkFFT->setMinimumWidth(100);
    layoutSp->addWidget(frmSpkFFT);
    frmSpeaker = plainFrame(frmSp, "frmSpeaker");
    layoutSp->addWidget(frmSpeaker);
    auto *layoutSpeaker = plainLayout<QHBoxLayout>(frmSpeaker, "horizontalLayout_8");
    btnSpeaker = button(frmSpeaker, layoutSpeaker, "btnSpeaker");
    btnSpeakerMute = button(frmSpeaker, layoutSpeaker, "btnSpeakerMute");
    sliderAudioVolume = named<VolumeMeasureSlider>(frmSpeaker, "sliderAudioVolume");
    sliderAudioVolume->setOrientation(Qt::Horizontal);
    // The top differs from the microphone's 200, so the same slider position means a different
    // value on the two.
    sliderAudioVolume->setMaximum(150);
    layoutSpeaker->addWidget(sliderAudioVolume, 1);

    frmMi = plainFrame(frmValume, "frmMi");
    horizontalLayout_4->addWidget(frmMi, 1);
    auto *layoutMi = plainLayout<QVBoxLayout>(frmMi, "verticalLayout_8");
    frmMicFFT = named<CustomLEDFrame>(frmMi, "frmMicFFT");
    frmMicFFT->setMinimumWidth(100);
    layoutMi->addWidget(frmMicFFT);
    frmMircophone = plainFrame(frmMi, "frmMircophone");
    layoutMi->addWidget(frmMircophone);
    auto *layoutMic = plainLayout<QHBoxLayout>(frmMircophone, "horizontalLayout_12");
    btnMicro = button(frmMircophone, layoutMic, "btnMicro");
    btnMicroMute = button(frmMircophone, layoutMic, "btnMicroMute");
    sliderMiroVolume = named<VolumeMeasureSlider>(frmMircophone, "sliderMiroVolume");
    sliderMiroVolume->setOrientation(Qt::Horizontal);
    sliderMiroVolume->setMaximum(200);
    layoutMic->addWidget(sliderMiroVolume, 1);

    frmZoom = plainFrame(frmOtherR, "frmZoom");
    verticalLayout_6->addWidget(frmZoom);
    auto *horizontalLayout_11 = plainLayout<QHBoxLayout>(frmZoom, "horizontalLayout_11");
    labZoom = named<QLabel>(frmZoom, "labZoom");
    horizontalLayout_11->addWidget(labZoom);
    sliderZoom = named<YkSlider>(frmZoom, "sliderZoom");
    sliderZoom->setOrientation(Qt::Horizontal);
    // A starting range only: initZoomRange replaces the maximum once the recorded size is known,
    // and sets the minimum to -300 again.
    sliderZoom->setRange(-300, 300);
    horizontalLayout_11->addWidget(sliderZoom, 1);
    // Made without the button helper, so it keeps the default focus policy and has to be added to
    // the layout separately.
    btnReset = named<QToolButton>(frmZoom, "btnReset");
    horizontalLayout_11->addWidget(btnReset);

    frmOtherOpt = plainFrame(frmOtherR, "frmOtherOpt");
    verticalLayout_6->addWidget(frmOtherOpt);
    auto *horizontalLayout_6 = plainLayout<QHBoxLayout>(frmOtherOpt, "horizontalLayout_6", 6);
    label = named<QLabel>(frmOtherOpt, "label");
    horizontalLayout_6->addWidget(label);
    btnWindowList = named<AlignToolbutton>(frmOtherOpt, "btnWindowList");
    btnWindowList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout_6->addWidget(btnWindowList, 1);
    frmStateMachine->addWidget(pageOther);

    for (QToolButton *pButton : {btnCameraOn, btnCameraOff, btnSpeaker, btnSpeakerMute, btnMicro, btnMicroMute})
        pButton->setFocusPolicy(Qt::NoFocus);
    // Has to come after the last widget is made, because it writes through the stored pointers
    // without testing them.
    retranslateUi(pDialog);
    // A stacked widget shows the first page added, here pageTime, until told otherwise.
    frmStateMachine->setCurrentWidget(pageOther);
}

// Can be called again at any time after setupUi. The length and size labels, labHelp and btnNext
// get no text here, so what they show is left as it is.
void DlgVideoRecordContorl::retranslateUi(QDialog *)
{
    // The form is a plain struct without QObject's tr(), so the context is given by hand. It has
    // to match the context in the translation files, spelling included, or the English source
    // texts appear.
    auto tr = [](const char *pszText) { return QCoreApplication::translate("DlgVideoRecordContorl", pszText); };
    btnFloat->setToolTip(tr("Floating Ball"));
    btnResume->setToolTip(tr("Resume"));
    btnPause->setToolTip(tr("Pause"));
    btnStop->setToolTip(tr("Stop"));
    btnSnapshot->setToolTip(tr("Snapshot"));
    btnClock->setToolTip(tr("Set record length"));
    btnEdit->setToolTip(tr("Edit"));
    btnOther->setToolTip(tr("Settings"));
    btnTray->setToolTip(tr("Minimize to tray"));
    btnFixedMode->setText(tr("Fixed Mode"));
    btnSurroundMouse->setText(tr("Around Mouse"));
    btnFollowMouse->setText(tr("Follow Mouse"));
    btnCameraOn->setToolTip(tr("Camera"));
    btnCameraOff->setToolTip(tr("Camera"));
    labZoom->setText(tr("Zoom Content:"));
    btnReset->setText(tr("Reset"));
    label->setText(tr("Remove window(s):"));
    btnWindowList->setText(tr("Select window to exclude"));
}

} // namespace Ui
