// Load, save, compare and reset: the Preferences against the settings.
#include "preferences/OptionDialog.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "hotkeys/FrmHotkeyManger.h"
#include "preferences/OptionCombo.h"
#include "preferences/core/OptionRules.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

ParameterInfo *model()
{
    return ParameterInfo::instance();
}

// Reads a key straight from YkSettings and not through ParameterInfo. The compare functions use it
// for the audio codecs, the constant frame rate flag and the click sounds.
QVariant stored(const char *pszKey, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(pszKey, defaultValue);
}

// A stored index the list does not have selects its first item.
void selectIndex(QComboBox *pCombo, int nIndex)
{
    // With three items, index 2 stays 2, while 3 and -1 both become 0. On an empty list Qt turns
    // the 0 into no selection.
    pCombo->setCurrentIndex(nIndex >= 0 && nIndex < pCombo->count() ? nIndex : 0);
}

} // namespace

// Fills the dialog from ParameterInfo, YkSettings and RecordHost. The stored codecs and mark
// colours are taken over first, so code that runs while the pages load already finds the current
// values. The pages follow, and the index snapshot comes last. The result is true in every case.
bool OptionDialog::loadSettings(QWidget *pHost)
{
    m_pHost = pHost;
    ParameterInfo *pInfo = model();
    m_nStoredVideoAudioCodec = pInfo->getVideoAudioOption().codecType;
    m_nStoredAudioCodec = pInfo->getAudioOption().codecType;
    m_markColors[0] = pInfo->getMouseColor(0);
    m_markColors[1] = pInfo->getMouseColor(1);
    loadMousePage();
    loadGeneralAndMore();
    loadOutputPage();
    loadPanelAndUpdates();
    // This is the baseline for outputDiffers. It has to be taken after all lists are filled and
    // selected; taken earlier, the selections made by loading would count as changes by the user.
    m_lstInitialIndexes = outputIndexes();
    return true;
}

void OptionDialog::loadMousePage()
{
    ParameterInfo *pInfo = model();
    m_pChbCursor->setChecked(pInfo->isRecordCursor());
    m_pChbClick->setChecked(pInfo->isClickEffect());
    m_pChbArea->setChecked(pInfo->isHighlightMouse());
    // The enabled states are set here directly because setChecked emits toggled only when the
    // state really changes. A box that already has the right state would start no handler.
    m_pChbClick->setEnabled(pInfo->isRecordCursor());
    m_pChbArea->setEnabled(pInfo->isRecordCursor());
    m_pChbMKEffect->setChecked(pInfo->isClickSound());
    m_pFrmMKEffect->setEnabled(pInfo->isClickSound());
    m_strLeftClickSound = pInfo->getLeftClickSound();
    m_strRightClickSound = pInfo->getRightClickSound();
    setSoundButtonText(m_pBtnLMKEffect, m_strLeftClickSound);
    setSoundButtonText(m_pBtnRMKEffect, m_strRightClickSound);
    m_pChMKTrackShow->setChecked(pInfo->isShowMouseKeyAll());
    m_pFrmMouseKey->setEnabled(pInfo->isShowMouseKeyAll());
    m_pChbMouseButton->setChecked(pInfo->isShowMouseButton());
    m_pChbKeyboard->setChecked(pInfo->isShowKeyboard());
    // 0 checks the small button and 2 the large one. Every other value, also one out of range,
    // falls to medium.
    const int nSize = pInfo->getKeystrokeSize();
    (nSize == 0 ? m_pBtnMKSmall : nSize == 2 ? m_pBtnMKLarge : m_pBtnMKMedium)->setChecked(true);
    OptionCombo::select(m_pCmbMKPos, pInfo->getKeystrokePosition());
    checkColorButton(true);
    checkColorButton(false);
}

void OptionDialog::loadGeneralAndMore()
{
    ParameterInfo *pInfo = model();
    m_pChbCountdown->setChecked(pInfo->isCountdown());
    m_pChbBeep->setChecked(pInfo->isBeep());
    m_pChbShowBoundary->setChecked(pInfo->isShowBoundary());
    m_pChbMoveRegion->setChecked(pInfo->isMoveRegion());
    m_pChbHideIcon->setChecked(pInfo->isHideDesktop());
    m_pChbAutoHide->setChecked(pInfo->isHideTaskbar());
    m_pChbHidePannel->setChecked(pInfo->isHideMain());
    // The box shows the opposite of the stored flag: with auto save on it is unchecked.
    // saveGeneralAndMore and checksDiffer turn the value round in the same way, and the three must
    // stay in step.
    m_pChbAutoPerview->setChecked(!pInfo->isAutoSave());
    m_pChbRecToolBar->setChecked(pInfo->isRecToolBar());
    m_pChbSelectLastRec->setChecked(pInfo->isLaunchUseLastRecord());
    m_pChbHideFloatBar->setChecked(pInfo->isHideFloatBar());
    {
        // Loading the setting does not open the help bubble.
        const QSignalBlocker blocker(m_pChbCapturePannel);
        m_pChbCapturePannel->setChecked(pInfo->isCapturePannel());
    }
    m_pChbAutoRun->setChecked(pInfo->isAutoRun());
    m_pChbOnlyMini->setChecked(pInfo->isMini());
    // Not the final selection: loadOutputPage runs later, clears and refills this list and selects
    // the stored value again, then with a range check.
    m_pCmbHardware->setCurrentIndex(pInfo->getVideoEncoderType());
    m_pChbAdmin->setChecked(pInfo->isUserAdminStart());
    (pInfo->isCloseWhenClose() ? static_cast<QRadioButton *>(m_pRdbExit) : m_pRdbMinimize)->setChecked(true);
}

// The order follows the dependencies. The video format is selected before onCheckSupportCodec
// runs, the bit depth asks for the current video codec and so comes after that call, and the
// stored selections wait until the lists have their items.
void OptionDialog::loadOutputPage()
{
    ParameterInfo *pInfo = model();
    {
        // Filling and selecting can each change the current index. With signals blocked, nothing
        // connected to the list runs on a half-prepared state; onCheckSupportCodec is then called
        // once with the final index.
        const QSignalBlocker blocker(m_pCbType);
        OptionCombo::fill(m_pCbType, OptionRules::videoFormats());
        OptionCombo::select(m_pCbType, pInfo->getVideoFormat());
    }
    onCheckSupportCodec(m_pCbType->currentIndex());
    OptionCombo::fill(m_pCbVideoFrameRateMode, OptionRules::frameRateModes());
    {
        const QSignalBlocker blocker(m_pCbAudioFormat);
        OptionCombo::fill(m_pCbAudioFormat, OptionRules::audioFormats());
    }
    OptionCombo::fill(m_pCmbImgFormat, OptionRules::imageFormats());
    {
        const QSignalBlocker blocker(m_pCbBitSelect);
        OptionCombo::fill(m_pCbBitSelect, OptionRules::bitDepths());
        // Ten bits need both the stored flag and a codec that supports them. With the flag on and
        // a codec that does not, index 0 is shown. This relies on the 10 bit entry being the
        // second item of bitDepths.
        const bool b10 = pInfo->isUse10Bit() && OptionRules::supports10Bit(OptionCombo::value(m_pCbVideoCodec));
        m_pCbBitSelect->setCurrentIndex(b10 ? 1 : 0);
    }
    // These lists only get their items here, with signals blocked. Their stored values are
    // selected in loadOutputSelections.
    for (QComboBox *pList : {m_pCbVideoBitRate, m_pCbVideoChannels, m_pCbChannels}) {
        const QSignalBlocker blocker(pList);
        OptionCombo::fill(pList, pList == m_pCbVideoBitRate ? OptionRules::videoBitRates() : OptionRules::channels());
    }
    OptionCombo::fill(m_pCbAudioBitRate, OptionRules::audioBitRates());
    QString strExtension;
    OptionCombo::select(m_pCmbImgFormat, pInfo->getImageFormat(&strExtension));
    OptionCombo::select(m_pCbAudioFormat, pInfo->getAudioFormat());
    // Called directly because the select above emits nothing when the stored format is already the
    // current item. Without this call the follow-up for the audio codecs could be left out.
    onAudioSupportCodec(m_pCbAudioFormat->currentIndex());
    m_pCmbKeyFrame->clear();
    m_pCmbKeyFrame->addItems(OptionRules::keyFrameIntervals());
    // The stored interval counts from 1 and the list from 0: a stored 3 selects index 2, and a
    // stored 0 becomes -1 and falls back to the first item. saveGeneralAndMore adds the 1 again.
    selectIndex(m_pCmbKeyFrame, pInfo->getVideoKeyFrame() - 1);
    m_pCbCaptureMode->clear();
    m_pCbCaptureMode->addItems(OptionRules::captureModes());
    selectIndex(m_pCbCaptureMode, pInfo->getCaptureMode());
    m_pCmbHardware->clear();
    m_pCmbHardware->addItems(OptionRules::hardwareModes());
    selectIndex(m_pCmbHardware, pInfo->getVideoEncoderType());
    m_pCbEditMode->clear();
    m_pCbEditMode->addItems(OptionRules::editModes());
    selectIndex(m_pCbEditMode, pInfo->getEditMode());
    m_pEdtSaveFile->setText(QDir::toNativeSeparators(RecordHost::instance()->videoFolder()));
    // setText leaves the cursor at the end, which would scroll a long path to its last part.
    // Position 0 shows its beginning.
    m_pEdtSaveFile->setCursorPosition(0);
    m_pEdtSnapShotFile->setText(QDir::toNativeSeparators(RecordHost::instance()->screenshotsFolder()));
    m_pEdtSnapShotFile->setCursorPosition(0);
    loadOutputSelections();
}

// Selects the stored values in lists that loadOutputPage has filled. All three option sets are
// fetched before the first selection, and each quality is handled before the bit rates, because
// the bit rate mode follows from it.
void OptionDialog::loadOutputSelections()
{
    ParameterInfo *pInfo = model();
    const VideoOption video = pInfo->getVideoOption();
    const AudioOption videoAudio = pInfo->getVideoAudioOption();
    const AudioOption audio = pInfo->getAudioOption();
    // Entry 5 of the quality list means constant bit rate, which is stored as a separate flag.
    // With cbr set and quality 3, entry 5 is selected; without cbr, entry 3 is. saveOutput sets
    // the flag again when it reads 5.
    OptionCombo::select(m_pCbVideoQuality, video.cbr ? 5 : video.quality);
    // Runs before the bit rates are selected, so whatever it changes in those lists cannot undo
    // the selection made below.
    onCheckVideoBitRateMode(m_pCbVideoQuality->currentIndex());
    OptionCombo::select(m_pCbAudioQuality, audio.cbr ? 5 : audio.quality);
    onCheckAudioBitRateMode(m_pCbAudioQuality->currentIndex());
    OptionCombo::select(m_pCbVideoFrameRate, video.frameRate);
    OptionCombo::select(m_pCbVideoFrameRateMode, video.cfr ? 1 : 0);
    OptionCombo::select(m_pCbVideoBitRate, video.bitRate);
    OptionCombo::select(m_pCbVideoAudioBitRate, videoAudio.bitRate);
    {
        // Blocked so that the selection starts no handler by itself; checkChannels is called once
        // afterwards with the final channel count. The audio channels below are treated the same
        // way.
        const QSignalBlocker blocker(m_pCbVideoChannels);
        OptionCombo::select(m_pCbVideoChannels, videoAudio.channels);
    }
    checkChannels(m_pCbVideoChannels, m_pCbVideoAudioCodec, false);
    OptionCombo::select(m_pCbAudioBitRate, audio.bitRate);
    {
        const QSignalBlocker blocker(m_pCbChannels);
        OptionCombo::select(m_pCbChannels, audio.channels);
    }
    checkChannels(m_pCbChannels, m_pCbAudioCodec, false);
}

void OptionDialog::loadPanelAndUpdates()
{
    ParameterInfo *pInfo = model();
    YkSettings *pSettings = YkSettings::instance();
    m_pChbAutoUpdates->setChecked(pSettings->appAutoUpdateEnabled());
    // Only mode 3 checks the box. Saving writes 3 or 1, so any other stored mode shows as
    // unchecked and becomes 1.
    m_pChbUpdateOnExit->setChecked(pSettings->updateMode() == 3);
    m_pChbUpdateOnExit->setEnabled(m_pChbAutoUpdates->isChecked());
    // The two boxes are opposite views of one flag. Saving and comparing read only m_pChRecFloat,
    // so both must be set together.
    m_pChRecFloat->setChecked(pInfo->isRecShowFloat());
    m_pChRecRectBar->setChecked(!pInfo->isRecShowFloat());
    onPanelChoosed();
    {
        // The value is set silently, and onDealTransImg then runs once by hand, even if the spin
        // box already had this value and would have emitted nothing.
        const QSignalBlocker blocker(m_pSpinRecTrans);
        m_pSpinRecTrans->setValue(pInfo->getRecBarTrans());
    }
    onDealTransImg();
    startHelpAnimation();
}

// The order of this list is a contract with outputDiffers: position 0 is the audio format, 1 the
// video quality, 2 the video frame rate, and 3 to 10 are compared as one block. Add new lists at
// the end, or adjust the positions there.
QList<int> OptionDialog::outputIndexes() const
{
    QList<int> lstIndexes;
    for (const QComboBox *pList : {m_pCbAudioFormat, m_pCbVideoQuality, m_pCbVideoFrameRate, m_pCbVideoBitRate,
             m_pCbVideoAudioBitRate, m_pCbVideoSampleRate, m_pCbVideoChannels, m_pCbAudioBitRate, m_pCbSampleRate,
             m_pCbChannels, m_pCbType})
        lstIndexes << pList->currentIndex();
    return lstIndexes;
}

// ---- Save ----

void OptionDialog::saveSettings()
{
    m_pHotkeyPage->saveHotkeys();
    RecordHost::instance()->setVideoFolder(m_pEdtSaveFile->text());
    RecordHost::instance()->setScreenshotsFolder(m_pEdtSnapShotFile->text());
    YkSettings::instance()->setAppAutoUpdateEnabled(m_pChbAutoUpdates->isChecked());
    saveOutput();
    saveMouse();
    // Comes last because it calls saveAll, by which time the output and mouse values have been set
    // in ParameterInfo.
    saveGeneralAndMore();
}

// Most lists are saved by the value of the current item, so their order may change freely. Capture
// mode and edit mode are saved by index: reordering captureModes or editModes would change the
// meaning of settings already stored.
void OptionDialog::saveOutput()
{
    ParameterInfo *pInfo = model();
    // One quality list serves both the picture and the sound track of a video. Choosing 5 stores
    // quality 5 and sets both constant bit rate flags; choosing 4 stores 4 and clears both.
    const int nQuality = OptionCombo::value(m_pCbVideoQuality);
    pInfo->setCodecType(OptionCombo::value(m_pCbVideoCodec));
    pInfo->setVideoFormat(OptionCombo::value(m_pCbType));
    pInfo->setCaptureMode(m_pCbCaptureMode->currentIndex());
    pInfo->setEditMode(m_pCbEditMode->currentIndex());
    pInfo->setVideoQuality(nQuality);
    pInfo->setVideoAudioQuality(nQuality);
    pInfo->setVideoAudioCodecType(OptionCombo::value(m_pCbVideoAudioCodec));
    pInfo->setVideoFrameRate(OptionCombo::value(m_pCbVideoFrameRate));
    pInfo->setVideoCFR(OptionCombo::value(m_pCbVideoFrameRateMode) == 1);
    pInfo->setVideoBitRate(OptionCombo::value(m_pCbVideoBitRate));
    pInfo->setVideoCBR(nQuality == 5);
    pInfo->setVideoAudioCBR(nQuality == 5);
    pInfo->setVideoAudioBitRate(OptionCombo::value(m_pCbVideoAudioBitRate));
    pInfo->setVideoAudioSampleRate(OptionCombo::value(m_pCbVideoSampleRate));
    pInfo->setVideoAudioChannels(OptionCombo::value(m_pCbVideoChannels));
    pInfo->setAudioBitRate(OptionCombo::value(m_pCbAudioBitRate));
    pInfo->setAudioCBR(OptionCombo::value(m_pCbAudioQuality) == 5);
    pInfo->setAudioSampleRate(OptionCombo::value(m_pCbSampleRate));
    pInfo->setAudioChannels(OptionCombo::value(m_pCbChannels));
    pInfo->setAudioCodecType(OptionCombo::value(m_pCbAudioCodec));
    pInfo->setAudioFormat(OptionCombo::value(m_pCbAudioFormat));
    pInfo->setAudioQuality(OptionCombo::value(m_pCbAudioQuality));
}

void OptionDialog::saveMouse()
{
    ParameterInfo *pInfo = model();
    pInfo->setMouseOptionsAndColors(m_pChbCursor->isChecked(), m_pChbClick->isChecked(), m_pChbArea->isChecked(),
        {m_markColors[0], m_markColors[1]});
    pInfo->setKeystrokeOptions(m_pChMKTrackShow->isChecked(), m_pChbMouseButton->isChecked(),
        m_pChbKeyboard->isChecked(), keystrokeSizeIndex(), OptionCombo::value(m_pCmbMKPos));
    pInfo->setClickSound(m_pChbMKEffect->isChecked());
    pInfo->setLeftClickSound(m_strLeftClickSound);
    pInfo->setRightClickSound(m_strRightClickSound);
    // Takes no arguments, so the switch and both sound paths have to be set before it.
    pInfo->applyClickSounds();
    pInfo->setRegionMode(0);
}

// Writes the values back with the same conversions that loading used: the preview box inverted,
// update mode 3 or 1, and the key frame index plus 1, so that index 1 is stored as 2.
void OptionDialog::saveGeneralAndMore()
{
    ParameterInfo *pInfo = model();
    pInfo->setAutoRun(m_pChbAutoRun->isChecked());
    pInfo->setAutoSave(!m_pChbAutoPerview->isChecked());
    pInfo->setRecToolBar(m_pChbRecToolBar->isChecked());
    pInfo->setLaunchUseLastRecord(m_pChbSelectLastRec->isChecked());
    pInfo->setBeep(m_pChbBeep->isChecked());
    pInfo->setHideFloatBar(m_pChbHideFloatBar->isChecked());
    pInfo->setCapturePannel(m_pChbCapturePannel->isChecked());
    pInfo->setHideDesktop(m_pChbHideIcon->isChecked());
    pInfo->setHideTaskbar(m_pChbAutoHide->isChecked());
    pInfo->setHideMain(m_pChbHidePannel->isChecked());
    pInfo->setCountdown(m_pChbCountdown->isChecked());
    pInfo->setShowBoundary(m_pChbShowBoundary->isChecked());
    pInfo->setCloseWhenClose(m_pRdbExit->isChecked());
    pInfo->setImageFormat(OptionCombo::value(m_pCmbImgFormat));
    // Saved by index, so the order of hardwareModes is part of the stored format.
    pInfo->setVideoEncoderType(m_pCmbHardware->currentIndex());
    pInfo->setUse10Bit(OptionCombo::value(m_pCbBitSelect) == 10);
    // Stored only: nothing on this system runs the program elevated.
    pInfo->setUserAdminStart(m_pChbAdmin->isChecked());
    pInfo->saveAll();
    YkSettings::instance()->setUpdateMode(m_pChbUpdateOnExit->isChecked() ? 3 : 1);
    pInfo->setVideoKeyFrame(m_pCmbKeyFrame->currentIndex() + 1);
    pInfo->setRecShowFloat(m_pChRecFloat->isChecked());
    pInfo->setRecBarTrans(m_pSpinRecTrans->value());
}

// ---- Compare ----

int OptionDialog::askSaveChanges()
{
    // The checks run from left to right and stop at the first difference. If there is none, the
    // user is not asked and the caller gets No, the same answer as for declining to save.
    const bool bChanged = m_pHotkeyPage->isChanged() || outputDiffers() || checksDiffer() || moreDiffers();
    if (!bChanged)
        return QMessageBox::No;
    return YkMessageBox::question(this, tr("Preferences"),
        tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
}

// Compares folders, lists and codecs in turn and returns at the first difference. The folders go
// through toNativeSeparators exactly as in loadOutputPage; without that, a mere difference in
// separators would look like a change.
bool OptionDialog::outputDiffers() const
{
    if (m_pEdtSaveFile->text() != QDir::toNativeSeparators(RecordHost::instance()->videoFolder())
        || m_pEdtSnapShotFile->text() != QDir::toNativeSeparators(RecordHost::instance()->screenshotsFolder()))
        return true;
    const QList<int> lstNow = outputIndexes();
    // The at() calls below need lists of equal length. Before loadSettings has run the snapshot is
    // empty, and the page then counts as changed.
    if (m_lstInitialIndexes.size() != lstNow.size())
        return true;
    // Audio format and quality first, as the user meets them.
    if (lstNow.at(0) != m_lstInitialIndexes.at(0) || lstNow.at(1) != m_lstInitialIndexes.at(1))
        return true;
    // The codec lists are not in the index snapshot, so their current values are compared with the
    // stored keys, where a missing key counts as 0.
    if (OptionCombo::value(m_pCbVideoAudioCodec) != stored("Video/AudioCodecType", 0).toInt()
        || OptionCombo::value(m_pCbAudioCodec) != stored("AudioCodecType", 0).toInt())
        return true;
    if (lstNow.at(2) != m_lstInitialIndexes.at(2)
        || (OptionCombo::value(m_pCbVideoFrameRateMode) != 0) != stored("VideoCFR", false).toBool())
        return true;
    // Covers the remaining eight positions, from the video bit rate to the video format.
    if (lstNow.mid(3) != m_lstInitialIndexes.mid(3))
        return true;
    ParameterInfo *pInfo = model();
    return m_pCbCaptureMode->currentIndex() != pInfo->getCaptureMode()
        || m_pCbEditMode->currentIndex() != pInfo->getEditMode();
}

// Pairs each check box with its stored state. A box without a row here does not bring up the save
// question when it alone is changed. All stored states are read while the table is built, before
// the first comparison.
bool OptionDialog::checksDiffer() const
{
    ParameterInfo *pInfo = model();
    const QPair<const QCheckBox *, bool> checks[] = {{m_pChbBeep, pInfo->isBeep()},
        {m_pChbAutoRun, pInfo->isAutoRun()}, {m_pChbAutoPerview, !pInfo->isAutoSave()},
        {m_pChbRecToolBar, pInfo->isRecToolBar()}, {m_pChbSelectLastRec, pInfo->isLaunchUseLastRecord()},
        {m_pChbCountdown, pInfo->isCountdown()}, {m_pChbShowBoundary, pInfo->isShowBoundary()},
        {m_pChbHideFloatBar, pInfo->isHideFloatBar()}, {m_pChbCapturePannel, pInfo->isCapturePannel()},
        {m_pChbMoveRegion, pInfo->isMoveRegion()}, {m_pChbHideIcon, pInfo->isHideDesktop()},
        {m_pChbAutoHide, pInfo->isHideTaskbar()}, {m_pChbHidePannel, pInfo->isHideMain()},
        {m_pChbArea, pInfo->isHighlightMouse()}, {m_pChbCursor, pInfo->isRecordCursor()},
        {m_pChbClick, pInfo->isClickEffect()}, {m_pChbMKEffect, pInfo->isClickSound()},
        {m_pChMKTrackShow, pInfo->isShowMouseKeyAll()}, {m_pChbMouseButton, pInfo->isShowMouseButton()},
        {m_pChbKeyboard, pInfo->isShowKeyboard()}};
    for (const auto &check : checks) {
        if (check.first->isChecked() != check.second)
            return true;
    }
    // The default is the value that loadMousePage put into the member, so a key that was never
    // stored does not count as a change.
    return m_strLeftClickSound != stored("InputStatus/LMouseEffect", pInfo->getLeftClickSound()).toString()
        || m_strRightClickSound != stored("InputStatus/RMouseEffect", pInfo->getRightClickSound()).toString()
        || keystrokeSizeIndex() != pInfo->getKeystrokeSize()
        || OptionCombo::value(m_pCmbMKPos) != pInfo->getKeystrokePosition();
}

// The comparisons must use the same conversions as saving does, such as value 10 for the bit depth
// flag and mode 3 for updating on exit.
bool OptionDialog::moreDiffers() const
{
    ParameterInfo *pInfo = model();
    YkSettings *pSettings = YkSettings::instance();
    return m_pChbOnlyMini->isChecked() != pInfo->isMini() || m_pRdbExit->isChecked() != pInfo->isCloseWhenClose()
        || m_pCmbHardware->currentIndex() != pInfo->getVideoEncoderType()
        || (OptionCombo::value(m_pCbBitSelect) == 10) != pInfo->isUse10Bit()
        || m_pChbAdmin->isChecked() != pInfo->isUserAdminStart()
        || m_pChbUpdateOnExit->isChecked() != (pSettings->updateMode() == 3)
        || m_pChbAutoUpdates->isChecked() != pSettings->appAutoUpdateEnabled()
        || m_pChRecFloat->isChecked() != pInfo->isRecShowFloat()
        || m_pSpinRecTrans->value() != pInfo->getRecBarTrans();
}

// ---- Reset to Default ----

void OptionDialog::onRestor()
{
    const int nAnswer = YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
        tr("All settings you have modified will be initialized. Are you sure to reset them?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel);
    // Only Cancel stops the reset. The three reset functions below set controls and members of the
    // dialog and call no setter of ParameterInfo; the values get there when saveSettings runs.
    if (nAnswer == QMessageBox::Cancel)
        return;
    m_pHotkeyPage->restoreDefaultHotkeys();
    resetMouse();
    resetOutput();
    resetGeneralAndMore();
}

void OptionDialog::resetMouse()
{
    // findChild returns null for a name it does not find, so these two names must match the object
    // names of the buttons on the mouse page.
    findChild<QToolButton *>("btnClick2")->setChecked(true);
    findChild<QToolButton *>("btnArea1")->setChecked(true);
    // Assigned after the two buttons are checked, so that a handler started by them cannot replace
    // these colours.
    m_markColors[0] = Qt::red;
    m_markColors[1] = Qt::yellow;
    m_pChbCursor->setChecked(true);
    m_pChbClick->setChecked(false);
    m_pChbArea->setChecked(false);
    m_pChbMKEffect->setChecked(false);
    const QString strClick = QDir::toNativeSeparators(YkResourceMgr::instance()->resourcesPath() + "/wav/Click.wav");
    // Without the wave file both sounds become empty strings, and the buttons get their text from
    // that empty path.
    const bool bExists = QFileInfo::exists(strClick);
    m_strLeftClickSound = bExists ? strClick : QString();
    m_strRightClickSound = m_strLeftClickSound;
    setSoundButtonText(m_pBtnLMKEffect, m_strLeftClickSound);
    setSoundButtonText(m_pBtnRMKEffect, m_strRightClickSound);
    m_pChMKTrackShow->setChecked(false);
    m_pChbMouseButton->setChecked(false);
    m_pChbKeyboard->setChecked(true);
    m_pBtnMKMedium->setChecked(true);
    OptionCombo::select(m_pCmbMKPos, 2);
}

// The stored codecs are cleared before any list is touched, so code started by the selections
// below does not meet the loaded ones. Where a list is refilled, its default is selected only
// afterwards.
void OptionDialog::resetOutput()
{
    m_nStoredVideoAudioCodec = 0;
    m_nStoredAudioCodec = 0;
    m_pCbType->setCurrentIndex(0);
    m_pCbVideoCodec->setCurrentIndex(0);
    // Takes the fourth entry if there is one: a list of six gives index 3, a list of three gives
    // index 0.
    m_pCbVideoFrameRate->setCurrentIndex(m_pCbVideoFrameRate->count() >= 4 ? 3 : 0);
    m_pCbVideoFrameRateMode->setCurrentIndex(0);
    OptionCombo::select(m_pCbVideoBitRate, 8000000);
    // Has to come before the select below, because refilling the list afterwards would lose the
    // 128000.
    fillVideoAudioBitRates(false);
    OptionCombo::select(m_pCbVideoAudioBitRate, 128000);
    m_pCbVideoSampleRate->setCurrentIndex(0);
    m_pCbVideoChannels->setCurrentIndex(0);
    OptionCombo::select(m_pCbAudioBitRate, 128000);
    m_pCbSampleRate->setCurrentIndex(0);
    m_pCbChannels->setCurrentIndex(0);
    OptionCombo::select(m_pCbVideoQuality, 4);
    {
        // Clearing drops the current index to -1. The blocker keeps that state from reaching
        // connected handlers before fillAudioQualities has put the items back.
        const QSignalBlocker blocker(m_pCbAudioQuality);
        m_pCbAudioQuality->clear();
    }
    fillAudioQualities(false);
    OptionCombo::select(m_pCbAudioQuality, 6);
    OptionCombo::select(m_pCbAudioFormat, 9);
    for (QComboBox *pCodecs : {m_pCbVideoAudioCodec, m_pCbAudioCodec}) {
        const QSignalBlocker blocker(pCodecs);
        pCodecs->setCurrentIndex(0);
    }
    // The codec lists were reset with their signals blocked, so the sample rate follow-up is
    // called here directly, once for the video list and once for the audio list.
    onAudioSampleRateChange(1, m_pCbVideoSampleRate);
    onAudioSampleRateChange(4, m_pCbSampleRate);
    // The default folders only go into the edits here; RecordHost receives them in saveSettings.
    m_pEdtSaveFile->setText(QDir::toNativeSeparators(RecordHost::instance()->defaultVideoFolder()));
    m_pEdtSaveFile->setCursorPosition(0);
    m_pEdtSnapShotFile->setText(QDir::toNativeSeparators(RecordHost::instance()->defaultScreenshotsFolder()));
    m_pEdtSnapShotFile->setCursorPosition(0);
}

void OptionDialog::resetGeneralAndMore()
{
    m_pChbBeep->setChecked(false);
    m_pChbCountdown->setChecked(true);
    m_pChbShowBoundary->setChecked(true);
    m_pChbHideFloatBar->setChecked(false);
    {
        // Blocked for the same reason as in loadGeneralAndMore: a reset should not set off what a
        // click on the box does.
        const QSignalBlocker blocker(m_pChbCapturePannel);
        m_pChbCapturePannel->setChecked(false);
    }
    m_pChbMoveRegion->setChecked(false);
    m_pChbHideIcon->setChecked(false);
    m_pChbAutoHide->setChecked(false);
    m_pChbHidePannel->setChecked(true);
    m_pChbAutoPerview->setChecked(true);
    m_pChbRecToolBar->setChecked(true);
    m_pChbSelectLastRec->setChecked(false);
    m_pChbAutoRun->setChecked(false);
    m_pChbUpdateOnExit->setChecked(false);
    m_pChbAutoUpdates->setChecked(true);
    m_pCmbHardware->setCurrentIndex(0);
    m_pChbAdmin->setChecked(false);
    m_pRdbMinimize->setChecked(true);
    m_pCbCaptureMode->setCurrentIndex(0);
    m_pCbEditMode->setCurrentIndex(0);
    m_pCmbImgFormat->setCurrentIndex(0);
    // Index 1 is saved as an interval of 2.
    m_pCmbKeyFrame->setCurrentIndex(1);
    m_pCbBitSelect->setCurrentIndex(0);
    m_pChRecRectBar->setChecked(true);
    m_pChRecFloat->setChecked(false);
    // Signals are not blocked here, unlike in loadPanelAndUpdates, so handlers of the spin box run
    // if the value was not already 100.
    m_pSpinRecTrans->setValue(100);
}
