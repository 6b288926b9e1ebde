// The tools of the recording control panel: drawing on the recording, the
// mouse-following modes and zoom, the webcam, the recording levels, the
// windows left out of the recording and the snapshot.
#include "recording/panel/DlgVideoRecordContorl.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Tavrilo/AlignToolbutton.h"
#include "Tavrilo/YkSlider.h"
#include "Utility/Log.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"
#include "os/WindowSystem.h"
#include "recording/panel/DlgVideoRecordContorlForm.h"
#include "recording/windows/GwWindowMenu.h"
#include "recording/ui/RecordControl.h"
#include "screenshot/DlgPaintToScreen.h"
#include "annotation/GwColor.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgOptionHelp.h"
#include "uikit/DlgWarningRemind.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/VolumeMeasureSlider.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

namespace {
// A window title as the window list shows it (at most 1024 characters).
constexpr int kMaxTitle = 1024;
} // namespace

// The engine answers with a number, and any value but 0 counts as high performance. The mouse
// modes, the zoom steps and the window list ask at each use and keep no copy, so a change of the
// engine's mode shows at the next click.
bool DlgVideoRecordContorl::isHighPerformance()
{
    return scIsHighPerformanceMode() != 0;
}

// ---- Drawing ----

void DlgVideoRecordContorl::onStartCanvas(int nShape)
{
    // Shape 0 stands for no tool, the value onStopCanvas gives to SetTool. With it, or without a
    // canvas, nothing on the panel changes.
    if (!m_pCanvas || nShape == 0)
        return;
    GwColor *pEdit = editBar();
    expandEditPage();
    m_nCurTool = nShape;
    // The size follows the shape the toolbar reports, not nShape: the font's pixel size for text,
    // the pen size otherwise. It is read here and reaches the canvas after the tool and its
    // colours.
    const int nSize = pEdit->getShape() == CanvasShape_Text ? pEdit->getFontPixelSize() : pEdit->getPenSize();
    if (m_nCurTool != CanvasShape_Number) {
        const QColor color = pEdit->getColor();
        QColor fill = color;
        // A shape is filled with its own drawing colour, except text, whose fill gets alpha 0 and
        // so is fully transparent.
        if (m_nCurTool == CanvasShape_Text)
            fill.setAlpha(0);
        m_pCanvas->SetTool(m_nCurTool);
        m_pCanvas->SetColor(engineColor(color));
        m_pCanvas->SetFillColor(engineColor(fill));
    } else {
        m_pCanvas->SetFontSize(pEdit->getStartNumber());
        m_pCanvas->SetTool(CanvasShape_Number);
        // A number has two colours of its own: its background goes in as the fill and its digits
        // as the drawing colour.
        m_pCanvas->SetFillColor(engineColor(pEdit->getNumberBackColor()));
        m_pCanvas->SetColor(engineColor(pEdit->getNumberFontColor()));
    }
    m_pCanvas->SetPenSize(nSize);
    if (m_nCurTool == CanvasShape_Image)
        applyPicture();
    // onStopCanvas does nothing until this is set. The panel is raised at once and again about 1
    // ms later from the event loop; the panel is the timer's context, so one destroyed in between
    // gets no call.
    m_bToolActive = true;
    raise();
    QTimer::singleShot(1, this, &DlgVideoRecordContorl::raiseToTop);
}

// Hands the toolbar's picture to the canvas; the tool stays armed when the
// engine refuses it.
void DlgVideoRecordContorl::applyPicture()
{
    char16_t path[kScFilePathLen] = {};
    toEngineString(editBar()->getPicturePath(), path);
    // SetImage answers 0 when it takes the picture; any other value brings up the warning.
    if (m_pCanvas->SetImage(path) != 0)
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Failed to load the image. Please check whether the image is standard."));
}

// Disarms the drawing tool and keeps it in m_nPreTool, with m_nCurTool back at 0. With b set it
// also clicks Edit, as the user would. A call while no tool is armed returns at once, so
// m_nPreTool is not overwritten with 0.
void DlgVideoRecordContorl::onStopCanvas(bool b)
{
    if (!m_bToolActive)
        return;
    // Cleared before the click below, so that a call coming back here from the Edit button's
    // handlers finds nothing to stop.
    m_bToolActive = false;
    if (m_pCanvas)
        m_pCanvas->SetTool(0);
    m_nPreTool = m_nCurTool;
    m_nCurTool = 0;
    if (b)
        m_pUi->btnEdit->click();
}

void DlgVideoRecordContorl::onChangeDrawPicture()
{
    // While another tool is current the new picture is not sent; onStartCanvas reads the toolbar's
    // choice when the picture tool is next started.
    if (m_pCanvas && m_nCurTool == CanvasShape_Image)
        applyPicture();
}

void DlgVideoRecordContorl::onUndo()
{
    // Undo needs no open text edit, an undo step reported through onScreenCanvasEvent, and a
    // canvas. onRedo keeps the same rule with its own flag.
    if (!m_bTextEditOpen && m_bUndoEnabled && m_pCanvas)
        m_pCanvas->Undo();
}

void DlgVideoRecordContorl::onRedo()
{
    if (!m_bTextEditOpen && m_bRedoEnabled && m_pCanvas)
        m_pCanvas->Redo();
}

void DlgVideoRecordContorl::onClear()
{
    // The setting defaults to false, so the question is asked until it is turned on. Any answer
    // but Accepted leaves the drawing as it is.
    if (!YkSettings::instance()->applicationParam("Remind/CanvasClear", false).toBool()) {
        DlgWarningRemind remind(this, 8);
        remind.adjuestDlgSizeAndShow(this);
        if (remind.exec() != QDialog::Accepted)
            return;
    }
    // Tested after the dialog, not before: exec runs an event loop, and the canvas may go while
    // the question is open.
    if (!m_pCanvas)
        return;
    // An edit still open is finished first, so that Clear does not run in the middle of one.
    m_pCanvas->FinishEdit();
    m_pCanvas->Clear();
}

void DlgVideoRecordContorl::onDelShape()
{
    if (m_bTextEditOpen)
        return;
    // The pointer kept by onShapeSelected is tested for null and not followed: the canvas deletes
    // its own selection.
    if (m_pCanvas && m_pSelectedShape)
        m_pCanvas->DeleteSelectedShape();
}

void DlgVideoRecordContorl::onScreenCanvasEvent(bool bUndoEnabled, bool bRedoEnabled)
{
    m_bRedoEnabled = bRedoEnabled;
    m_bUndoEnabled = bUndoEnabled;
    const bool bContent = m_pCanvas && m_pCanvas->HasContent();
    // A toolbar not made yet takes the state when it is made.
    if (m_pUi->frmEdit)
        m_pUi->frmEdit->setUndoRedoEnabled(bUndoEnabled, bRedoEnabled, bContent);
}

void DlgVideoRecordContorl::onShapeSelected(CCanvasShapeObject *pShape)
{
    // Null stands for no selection and makes onDelShape do nothing.
    m_pSelectedShape = pShape;
    if (m_pUi->frmEdit)
        m_pUi->frmEdit->setSelectedShape(pShape);
}

void DlgVideoRecordContorl::onTextEditChanged(bool bOpen)
{
    // While this is set, undo, redo and delete are ignored, so the canvas does not change under an
    // open text edit.
    m_bTextEditOpen = bOpen;
}

void DlgVideoRecordContorl::onHighFocusChangedUI(bool bFocus)
{
    if (bFocus)
        expandEditPage();
}

void DlgVideoRecordContorl::onZoomChangedUI(bool bZoom)
{
    if (bZoom)
        expandEditPage();
}

// ---- Mouse-following modes and zoom ----

void DlgVideoRecordContorl::setMouseMode(int nMode, bool bFromUser)
{
    // Without high performance each request becomes the fixed mode. Asking for
    // RegionMode_FollowMouse then checks btnFixedMode, leaves RecordControl alone, and gives the
    // warning if bFromUser is set; a call from code stays silent.
    const bool bHigh = isHighPerformance();
    const int m = bHigh ? nMode : RegionMode_Fixed;
    m_pUi->btnFixedMode->setChecked(m == RegionMode_Fixed);
    m_pUi->btnSurroundMouse->setChecked(m == RegionMode_AroundMouse);
    m_pUi->btnFollowMouse->setChecked(m == RegionMode_FollowMouse);
    if (bHigh)
        RecordControl::instance()->setZoomFollowMode(m);
    else if (nMode != RegionMode_Fixed && bFromUser)
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
}

void DlgVideoRecordContorl::onMouseMethodChanged()
{
    // The mode comes from the button that sent the signal. Another sender, or a direct call with
    // none, means the fixed mode.
    QObject *pSender = sender();
    if (pSender == m_pUi->btnSurroundMouse)
        setMouseMode(RegionMode_AroundMouse, true);
    else if (pSender == m_pUi->btnFollowMouse)
        setMouseMode(RegionMode_FollowMouse, true);
    else
        setMouseMode(RegionMode_Fixed, true);
}

void DlgVideoRecordContorl::onZoomReset()
{
    if (!isHighPerformance()) {
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    {
        const QSignalBlocker blocker(m_pUi->sliderZoom);
        m_pUi->sliderZoom->setValue(0);
    }
    // The buttons return to the mode in the settings, which may differ from one picked during the
    // recording. setMouseMode is not used, so RecordControl gets no call from here.
    const int nMode = ParameterInfo::instance()->getMouseOption().regionMode;
    m_pUi->btnFixedMode->setChecked(nMode == RegionMode_Fixed);
    m_pUi->btnSurroundMouse->setChecked(nMode == RegionMode_AroundMouse);
    m_pUi->btnFollowMouse->setChecked(nMode == RegionMode_FollowMouse);
}

void DlgVideoRecordContorl::onZoomScaleUp()
{
    if (!isHighPerformance())
        return;
    {
        // With the slider's signals blocked, the step goes out through the call below alone.
        const QSignalBlocker blocker(m_pUi->sliderZoom);
        m_pUi->sliderZoom->setValue(m_pUi->sliderZoom->value() + 30);
    }
    // The value is read back because the slider holds it within its range: with a maximum of 100,
    // a step up from 80 sends 100, not 110.
    RecordControl::instance()->setZoomScale(m_pUi->sliderZoom->value());
}

void DlgVideoRecordContorl::onZoomScaleDown()
{
    if (!isHighPerformance())
        return;
    {
        const QSignalBlocker blocker(m_pUi->sliderZoom);
        m_pUi->sliderZoom->setValue(m_pUi->sliderZoom->value() - 30);
    }
    RecordControl::instance()->setZoomScale(m_pUi->sliderZoom->value());
}

void DlgVideoRecordContorl::onZoomSliderAction()
{
    emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
}

void DlgVideoRecordContorl::onShowMouseMethodHelpDlg()
{
    DlgOptionHelp help(this, 2);
    help.move(m_pUi->labHelp->mapToGlobal(m_pUi->labHelp->rect().bottomRight()));
    help.exec();
}

// ---- Webcam ----

void DlgVideoRecordContorl::onCameraClicked()
{
    // The buttons swap at once, without waiting for an answer to webcamClicked; onCanUseCamera and
    // onCameraLost can set them again later.
    const bool bWasOn = sender() == m_pUi->btnCameraOn;
    m_pUi->btnCameraOn->setVisible(!bWasOn);
    m_pUi->btnCameraOff->setVisible(bWasOn);
    emit webcamClicked();
}

void DlgVideoRecordContorl::onCanUseCamera(int nState)
{
    // State 0 shows the camera as on. States 1 and 2 show it as off and differ in whether the
    // button can be pressed: 1 enables it, 2 greys it. State 3 enables that button without
    // changing which one is visible.
    switch (nState) {
    case 0:
        m_pUi->btnCameraOff->hide();
        m_pUi->btnCameraOn->show();
        break;
    case 1:
    case 2:
        m_pUi->btnCameraOff->show();
        m_pUi->btnCameraOff->setEnabled(nState == 1);
        m_pUi->btnCameraOn->hide();
        break;
    case 3: m_pUi->btnCameraOff->setEnabled(true); break;
    default: break;
    }
}

void DlgVideoRecordContorl::onCameraLost()
{
    // The same look as state 2 of onCanUseCamera: off and greyed, until state 1 or 3 enables the
    // button again.
    m_pUi->btnCameraOff->show();
    m_pUi->btnCameraOff->setEnabled(false);
    m_pUi->btnCameraOn->hide();
}

// ---- Sound ----

// The buttons of a source: the plain one while it records, the muted one
// while muted; bSetSlider also enables the slider while not muted.
void DlgVideoRecordContorl::setSoundButtons(int nType, bool bMuted, bool bSetSlider)
{
    QToolButton *pPlain = nType == 0 ? m_pUi->btnSpeaker : m_pUi->btnMicro;
    QToolButton *pMute = nType == 0 ? m_pUi->btnSpeakerMute : m_pUi->btnMicroMute;
    pPlain->setVisible(!bMuted);
    pMute->setVisible(bMuted);
    if (bSetSlider)
        (nType == 0 ? m_pUi->sliderAudioVolume : m_pUi->sliderMiroVolume)->setEnabled(!bMuted);
}

void DlgVideoRecordContorl::onMuteClicked()
{
    QObject *pSender = sender();
    // Either speaker button flips the speaker; any other sender flips the microphone. Source 0 is
    // the speaker and 1 the microphone, here and in the other sound methods.
    if (pSender == m_pUi->btnSpeaker || pSender == m_pUi->btnSpeakerMute) {
        m_bSpeakerMuted = !m_bSpeakerMuted;
        VolumeControl::instance()->setRecordMute(0, m_bSpeakerMuted);
    } else {
        m_bMicMuted = !m_bMicMuted;
        VolumeControl::instance()->setRecordMute(1, m_bMicMuted);
    }
    setSoundButtons(0, m_bSpeakerMuted, true);
    setSoundButtons(1, m_bMicMuted, true);
}

void DlgVideoRecordContorl::onVolumeChanged(int nType, bool bMute, float fLevel)
{
    if (nType != 0 && nType != 1)
        return;
    VolumeMeasureSlider *pSlider = nType == 0 ? m_pUi->sliderAudioVolume : m_pUi->sliderMiroVolume;
    {
        // Blocked so that showing a level that came from outside does not send it out again as a
        // change. The cast drops the fraction: 57.9 shows as 57.
        const QSignalBlocker blocker(pSlider);
        pSlider->setValueWithTip(int(fLevel));
    }
    (nType == 0 ? m_bSpeakerMuted : m_bMicMuted) = bMute;
    // Passing false leaves the slider's enabled state alone; a mute through onMuteClicked does
    // change it.
    setSoundButtons(nType, bMute, false);
}

void DlgVideoRecordContorl::onVolumeSliderChanged(int nValue)
{
    auto *pSlider = qobject_cast<VolumeMeasureSlider *>(sender());
    if (!pSlider)
        return;
    const int nType = pSlider == m_pUi->sliderAudioVolume ? 0 : 1;
    VolumeControl::instance()->setRecordVolume(nType, float(nValue));
    // Puts the tip above the handle's rough position: value 50 of 100 on a slider 200 pixels wide
    // gives x = 100. A maximum of 0 would divide by zero, so it gives 0.
    const int nX = pSlider->maximum() > 0 ? nValue * pSlider->width() / pSlider->maximum() : 0;
    QToolTip::showText(pSlider->mapToGlobal(QPoint(nX, 0)), QString::number(nValue), pSlider);
}

void DlgVideoRecordContorl::onAudioMeter(bool bMic, float fMeter)
{
    VolumeMeasureSlider *pSlider = bMic ? m_pUi->sliderMiroVolume : m_pUi->sliderAudioVolume;
    // onMuteClicked disables a muted source's slider, so its meter stops moving here.
    if (pSlider->isEnabled())
        pSlider->setVolumeMeasure(fMeter);
}

// ---- Windows left out of the recording ----

void DlgVideoRecordContorl::onWindowListClicked()
{
    if (!isHighPerformance()) {
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    // The list is built anew at each click. The old one is cut off from the panel before it is
    // deleted, so nothing it emits while going reaches onExcludeWindowChanged.
    if (m_pWindowList) {
        disconnect(m_pWindowList, nullptr, this, nullptr);
        delete m_pWindowList;
    }
    m_pWindowList = new GwWindowMenu(this, true);
    connect(m_pWindowList, &GwWindowMenu::windowStateChange, this, &DlgVideoRecordContorl::onExcludeWindowChanged);
    delete m_pWindowListMenu;
    m_pWindowListMenu = new QMenu(this);
    m_pWindowListMenu->setWindowFlags(m_pWindowListMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    auto *pAction = new QWidgetAction(m_pWindowListMenu);
    // The action takes ownership of the list, and the menu owns the action, so deleting the menu
    // also deletes a list still in it.
    pAction->setDefaultWidget(m_pWindowList);
    m_pWindowListMenu->addAction(pAction);
    const int nWidth = m_pUi->btnWindowList->width();
    m_pWindowListMenu->setFixedWidth(nWidth);
    m_pWindowList->setFixedWidth(nWidth);
    m_pUi->btnWindowList->setMenu(m_pWindowListMenu);
    // The menu opens from the event loop, after this click handler has returned.
    QTimer::singleShot(1, m_pUi->btnWindowList, &QToolButton::showMenu);
}

void DlgVideoRecordContorl::onExcludeWindowChanged(ScWindow hWindow, bool bChecked)
{
    if (bChecked) {
        m_lstExcluded.append(hWindow);
        scAddExcludedWindow(hWindow);
    } else {
        // Removes every copy of the handle, so a window added twice is gone after one uncheck.
        m_lstExcluded.removeAll(hWindow);
        scRemoveExcludedWindow(hWindow);
    }
    updateExcludeText();
}

void DlgVideoRecordContorl::updateExcludeText()
{
    QString strText;
    for (ScWindow hWindow : qAsConst(m_lstExcluded)) {
        // A window without a title, such as one closed since, adds nothing to the text but stays
        // in the list. Two titled windows A and B give "A;B;".
        const QString strTitle = WindowSystem::instance()->windowTitle(WId(hWindow)).left(kMaxTitle);
        if (!strTitle.isEmpty())
            strText += strTitle + ";";
    }
    AlignToolbutton *pButton = m_pUi->btnWindowList;
    // The button keeps room for the whole placeholder past the elide margin:
    // with nothing wider on the panel (the drawing toolbar is compact) the
    // layout would give it no more than its elided text needs.
    const int nMargin = int(40 * YkResourceMgr::getZoomDPI());
    const QString strPlaceholder = tr("Select window to exclude");
    pButton->setMinimumWidth(pButton->fontMetrics().horizontalAdvance(strPlaceholder) + nMargin + 1);
    if (strText.isEmpty()) {
        strText = strPlaceholder;
        pButton->setToolTip(tr("Click here to select windows to remove from recording"));
    } else {
        pButton->setToolTip(strText);
    }
    // The text gets the button's width less the margin: at a zoom of 1.5 the margin is 60, so a
    // 300-pixel button elides at 240. The full list stays readable in the tooltip.
    const int nWidth = pButton->width() - nMargin;
    pButton->setText(pButton->fontMetrics().elidedText(strText, Qt::ElideRight, nWidth));
}

// ---- Snapshot ----

void DlgVideoRecordContorl::onSnapCompleted(const QString &strFilePath)
{
    Log("DlgVideoRecordContorl", 1, "onSnapCompleted");
    const QRect rcRecord = ParameterInfo::instance()->getRecordRectOnScreen();
    // Nothing waits for the picture: the recording may end while it shrinks,
    // and the panel (with the picture and its animation) go meanwhile.
    QPropertyAnimation *pAnimation = DlgPaintToScreen::flyAway(
        this, QImage(strFilePath), rcRecord, QRect(rcRecord.bottomRight(), QSize(1, 1)));
    // The panel is the connection's context, so the lambda is not run once the panel is destroyed.
    // A panel hidden by then is placed again but not raised.
    connect(pAnimation, &QPropertyAnimation::finished, this, [this] {
        const QRect rc = frameGeometry();
        setPanelPos(rc.x(), rc.y(), rc.width(), rc.height());
        if (isVisible())
            raiseToTop();
    });
}
