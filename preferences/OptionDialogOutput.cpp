// The Output page's rules: every format offers its own codecs and frame
// rates, every codec its sample rates and channel limit.
#include "preferences/OptionDialog.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "engine/EngineApi.h"
#include "os/DesktopOpener.h"
#include "os/DesktopLinkRouter.h"
#include "preferences/OptionCombo.h"
#include "preferences/core/OptionRules.h"
#include "screenshot/FrmTipMenu.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgVWarning.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Keeps the combo boxes of the output page consistent with each other. A new format refills the
// codecs, qualities and frame rates; a codec in turn decides bit rates, sample rates, bit depth
// and channels. The lists and limits come from OptionRules, while ParameterInfo and the m_nStored
// members supply the saved choices. Many refills run with signals blocked, so the code then calls
// the dependent step itself. The rest picks and opens output folders and shows tip menus.
void runWarning(QWidget *pParent, const QString &strType, const QString &strText)
{
    DlgVWarning warning(pParent);
    warning.setWarnType(strType);
    warning.setText(strText);
    warning.exec();
}

void repolishLater(QWidget *pWidget)
{
    // The widget is also the timer's context object, so the call is dropped if the widget dies
    // within the 100 ms and the captured pointer is never used too late. A null widget is not
    // allowed.
    QTimer::singleShot(100, pWidget, [pWidget] {
        pWidget->style()->unpolish(pWidget);
        pWidget->style()->polish(pWidget);
    });
}

} // namespace

void OptionDialog::onCheckSupportCodec(int nIndex)
{
    if (nIndex < 0)
        return;
    const int nFormat = OptionCombo::valueAt(m_pCbType, nIndex);
    m_pCbVideoQuality->setEnabled(true);
    m_pCbVideoFrameRateMode->setEnabled(true);
    m_pCbVideoCodec->clear();
    // Stays blocked until the stored codec has been selected, so the slot for audio codec changes
    // does not run on a half-filled list. selectStoredVideoAudioCodec updates the dependent lists
    // directly instead.
    m_pCbVideoAudioCodec->blockSignals(true);
    OptionCombo::fill(m_pCbVideoAudioCodec, OptionRules::videoAudioCodecs(nFormat));
    // Filled with its signals on: each codec change resets the bit rate.
    for (const OptionItem &item : OptionRules::videoCodecs(nFormat))
        m_pCbVideoCodec->addItem(item.strText, item.nValue);
    const int nStoredCodec = ParameterInfo::instance()->getVideoOption().codecType;
    m_pCbVideoCodec->setCurrentIndex(OptionRules::videoCodecIndex(nFormat, nStoredCodec));
    // A lock of 0 or more is the mode the format insists on. The box was enabled above, so leaving
    // a locked format frees it again.
    const int nLock = OptionRules::frameRateLock(nFormat);
    if (nLock >= 0) {
        OptionCombo::select(m_pCbVideoFrameRateMode, nLock);
        m_pCbVideoFrameRateMode->setEnabled(false);
    }
    if (nFormat != 14)
        selectStoredVideoAudioCodec(OptionRules::videoFormatAudioCodec(nFormat));
    const bool bCustom = OptionRules::allowsCustomQuality(nFormat);
    // Five entries mark the list that includes custom quality, so moving between two formats that
    // allow it keeps the choice. Otherwise the list is refilled and the old value is tried first,
    // then value 4.
    if (!bCustom || m_pCbVideoQuality->count() != 5) {
        const QSignalBlocker blocker(m_pCbVideoQuality);
        const int nKept = OptionCombo::value(m_pCbVideoQuality);
        OptionCombo::fill(m_pCbVideoQuality, OptionRules::videoQualities(bCustom));
        if (!OptionCombo::select(m_pCbVideoQuality, nKept, -1))
            OptionCombo::select(m_pCbVideoQuality, 4);
    }
    // Called by hand because the refill above was silent; without it the bit rate frame could
    // still match the previous quality.
    onCheckVideoBitRateMode(m_pCbVideoQuality->currentIndex());
    // Format 5 is pinned to custom quality. This has to follow the refill, which would replace the
    // selection.
    if (nFormat == 5) {
        OptionCombo::select(m_pCbVideoQuality, 5);
        m_pCbVideoQuality->setEnabled(false);
    }
    m_pCbVideoAudioCodec->blockSignals(false);
    fillFrameRates(nFormat);
    updateCodecTip();
    for (QWidget *pRow : m_lstVideoAudioRows)
        pRow->setVisible(nFormat != 14);
    // Only a change coming from the format box itself brings up the message; a direct call refills
    // the page quietly.
    if (nFormat == 14 && sender() == m_pCbType) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
            tr("The recorded file size is limited to 400 MB if you choose GIF format."));
    }
}

// The tip button shows only for a codec that can do 10 bit but has no hardware encoder on this
// machine.
void OptionDialog::updateCodecTip()
{
    const int nCodec = OptionCombo::value(m_pCbVideoCodec);
    m_pBtnCodeTip->setVisible(OptionRules::supports10Bit(nCodec) && scIsHardwareEncoderAvailable(nCodec) == 0);
}

// Replaces the chosen bit rate with the new codec's default and drops the depth to entry 0 if the
// codec cannot do 10 bit.
void OptionDialog::onVideoCodecChanged(int nIndex)
{
    Q_UNUSED(nIndex);
    const int nCodec = OptionCombo::value(m_pCbVideoCodec);
    updateCodecTip();
    OptionCombo::select(m_pCbVideoBitRate, OptionRules::defaultVideoBitRate(nCodec));
    if (!OptionRules::supports10Bit(nCodec))
        m_pCbBitSelect->setCurrentIndex(0);
}

// Accepts 10 bit only with a codec that supports it; otherwise it warns and goes back to entry 0.
void OptionDialog::onCheckBitSelect(int nIndex)
{
    if (OptionCombo::valueAt(m_pCbBitSelect, nIndex) != 10
        || OptionRules::supports10Bit(OptionCombo::value(m_pCbVideoCodec)))
        return;
    runWarning(this, "encoder",
        tr("The current encoder/format only supports 8-bit encoding. If you need other encodings, you can choose "
           "to export your file as MP4 (H.265/AV1), MOV (H.265), MKV (H.265/AV1), or WebM (AV1)."));
    m_pCbBitSelect->setCurrentIndex(0);
}

// Quality value 5 means custom. It shows the bit rate frame, which format 4 shows at any quality.
// Without a format lock, going from 4 to 5 selects frame rate mode 1 and disables the box; going
// back to 4 enables it but leaves mode 1 selected.
void OptionDialog::onCheckVideoBitRateMode(int nIndex)
{
    const bool bCustom = OptionCombo::valueAt(m_pCbVideoQuality, nIndex) == 5;
    const int nFormat = OptionCombo::value(m_pCbType);
    m_pFrmVideoBitRate->setVisible(bCustom || nFormat == 4);
    m_pLabel37->setVisible(nFormat != 14);
    m_pCbVideoAudioBitRate->setVisible(nFormat != 14);
    if (OptionRules::frameRateLock(nFormat) < 0) {
        if (bCustom)
            OptionCombo::select(m_pCbVideoFrameRateMode, 1);
        m_pCbVideoFrameRateMode->setEnabled(!bCustom);
    }
}

void OptionDialog::onVideoAudioCodecChanged(int nIndex)
{
    Q_UNUSED(nIndex);
    const int nCodec = OptionCombo::value(m_pCbVideoAudioCodec);
    // Value 0 names no concrete codec, so the sample rates are taken from the codec in entry 1.
    onAudioSampleRateChange(nCodec != 0 ? nCodec : OptionCombo::valueAt(m_pCbVideoAudioCodec, 1),
        m_pCbVideoSampleRate);
    // No warning is asked for here, since the user changed the codec and not the channels.
    checkChannels(m_pCbVideoChannels, m_pCbVideoAudioCodec, false);
    fillVideoAudioBitRates(OptionRules::isLosslessCodec(nCodec));
}

void OptionDialog::onCheckVideoChannels(int nIndex)
{
    Q_UNUSED(nIndex);
    checkChannels(m_pCbVideoChannels, m_pCbVideoAudioCodec, true);
}

void OptionDialog::onAudioSupportCodec(int nIndex)
{
    if (nIndex < 0)
        return;
    const int nFormat = OptionCombo::valueAt(m_pCbAudioFormat, nIndex);
    fillAudioQualities(OptionRules::isLosslessAudioFormat(nFormat));
    // Blocked because selectStoredAudioCodec refreshes the sample rates itself.
    const QSignalBlocker blocker(m_pCbAudioCodec);
    OptionCombo::fill(m_pCbAudioCodec, OptionRules::audioCodecs(nFormat));
    selectStoredAudioCodec(OptionRules::audioFormatCodec(nFormat));
    if (OptionRules::isLosslessAudioFormat(nFormat))
        OptionCombo::select(m_pCbAudioQuality, 6);
}

void OptionDialog::onCheckAudioBitRateMode(int nIndex)
{
    m_pFrmAudioBitRate->setVisible(OptionCombo::valueAt(m_pCbAudioQuality, nIndex) == 5);
}

void OptionDialog::onCheckChannels(int nIndex)
{
    Q_UNUSED(nIndex);
    checkChannels(m_pCbChannels, m_pCbAudioCodec, true);
}

// The entry count tells which list is loaded: 1 for lossless, 5 for lossy. Switching between two
// lossy formats therefore keeps the chosen quality. The frame is hidden by hand because the
// blocked box cannot trigger onCheckAudioBitRateMode.
void OptionDialog::fillAudioQualities(bool bLossless)
{
    const QSignalBlocker blocker(m_pCbAudioQuality);
    if (bLossless && m_pCbAudioQuality->count() != 1) {
        OptionCombo::fill(m_pCbAudioQuality, OptionRules::audioQualities(true));
        m_pFrmAudioBitRate->hide();
    } else if (!bLossless && m_pCbAudioQuality->count() != 5) {
        OptionCombo::fill(m_pCbAudioQuality, OptionRules::audioQualities(false));
        OptionCombo::select(m_pCbAudioQuality, 6);
    }
}

void OptionDialog::fillVideoAudioBitRates(bool bLossless)
{
    const QSignalBlocker blocker(m_pCbVideoAudioBitRate);
    if (bLossless) {
        if (m_pCbVideoAudioBitRate->count() != 1)
            OptionCombo::fill(m_pCbVideoAudioBitRate, {{tr("Very High"), 128000}});
        return;
    }
    // Lossy codecs reload the list each time and return to the stored bit rate, not to the one
    // last shown.
    OptionCombo::fill(m_pCbVideoAudioBitRate, OptionRules::audioBitRates());
    OptionCombo::select(m_pCbVideoAudioBitRate, ParameterInfo::instance()->getVideoAudioOption().bitRate);
}

void OptionDialog::fillFrameRates(int nFormat)
{
    const bool bGeneral = nFormat != 14 && nFormat != 5;
    // A first entry of 5 identifies the general list. Formats 14 and 5 have their own lists and
    // are refilled on each call, with their default rate selected.
    if (bGeneral && OptionCombo::valueAt(m_pCbVideoFrameRate, 0) == 5)
        return; // the general list keeps the chosen rate
    OptionCombo::fill(m_pCbVideoFrameRate, OptionRules::frameRates(nFormat));
    m_pCbVideoFrameRate->setCurrentIndex(OptionRules::frameRateDefaultIndex(nFormat));
}

void OptionDialog::selectStoredVideoAudioCodec(int nDefaultCodec)
{
    // A match at entry 0 does not count as found, because that entry gives no codec to look up
    // sample rates for. The format's default codec is used for the rates instead, while the box
    // stays on entry 0.
    const bool bFound = OptionCombo::select(m_pCbVideoAudioCodec, m_nStoredVideoAudioCodec)
        && m_pCbVideoAudioCodec->currentIndex() > 0;
    onAudioSampleRateChange(bFound ? m_nStoredVideoAudioCodec : nDefaultCodec, m_pCbVideoSampleRate);
    fillVideoAudioBitRates(OptionRules::isLosslessCodec(OptionCombo::value(m_pCbVideoAudioCodec)));
}

void OptionDialog::selectStoredAudioCodec(int nDefaultCodec)
{
    const bool bFound = OptionCombo::select(m_pCbAudioCodec, m_nStoredAudioCodec)
        && m_pCbAudioCodec->currentIndex() > 0;
    onAudioSampleRateChange(bFound ? m_nStoredAudioCodec : nDefaultCodec, m_pCbSampleRate);
}

// Keeps the current rate across a refill, so it must be read before the list is replaced. An empty
// list has no choice yet and starts from the stored setting; which one depends on the box passed
// in. If the new codec lacks that rate, the fallback index decides.
void OptionDialog::onAudioSampleRateChange(int nCodec, QComboBox *pList)
{
    int nKept = 0;
    if (pList->count() > 0) {
        nKept = OptionCombo::value(pList);
    } else {
        ParameterInfo *pInfo = ParameterInfo::instance();
        nKept = pList == m_pCbVideoSampleRate ? pInfo->getVideoAudioOption().sampleRate
                                              : pInfo->getAudioOption().sampleRate;
    }
    const QSignalBlocker blocker(pList);
    OptionCombo::fill(pList, OptionRules::sampleRates(nCodec));
    OptionCombo::select(pList, nKept, OptionRules::sampleRateFallbackIndex(nCodec));
}

void OptionDialog::checkChannels(QComboBox *pChannels, QComboBox *pCodecs, bool bWarn)
{
    const bool bSoundCard = scGetAudioRenderDeviceCount() != 0;
    // Without a sound card nothing above "Auto" can be recorded; a speaker
    // whose layout cannot be read counts as stereo.
    RenderMixFormat format;
    int nDevice = 0;
    if (bSoundCard)
        nDevice = scGetRenderMixFormat(&format) == 0 ? OptionRules::channelCount(format.channelMask) : 2;
    // Entry 1 goes along as the codec to judge by when the selected one is 0.
    const OptionRules::ChannelCheck check = OptionRules::checkChannels(OptionCombo::value(pChannels), nDevice,
        bSoundCard, OptionCombo::value(pCodecs), OptionCombo::valueAt(pCodecs, 1), bWarn);
    if (!check.strMessage.isEmpty())
        runWarning(this, "channels", check.strMessage);
    // Blocked so that the corrected count does not run the channel check again. The warning above
    // is modal, so the box shows the rejected choice until it is closed.
    const QSignalBlocker blocker(pChannels);
    OptionCombo::select(pChannels, check.nChannels);
}

// The edit changes only after a writable folder was chosen; cancelling or picking an unwritable
// one leaves the old path in place.
void OptionDialog::chooseFolder(QLineEdit *pEdit)
{
    const QString strChosen = QFileDialog::getExistingDirectory(this, tr("Select Output Folder"), pEdit->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (strChosen.isEmpty())
        return;
    // Native separators only: a path is never shortened or rewritten.
    const QString strFolder = QDir::toNativeSeparators(strChosen);
    if (YkFileUtils::isFolderPathWritable(strFolder)) {
        pEdit->setText(strFolder);
        // Shows the start of a long path instead of its end.
        pEdit->setCursorPosition(0);
        return;
    }
    YkMessageBox::information(this, YkProductInfo::instance()->productName(QString()),
        tr("\"%1\" is not writable, please select another one.").arg(strFolder));
}

void OptionDialog::onOutputFolderBrowseClicked()
{
    chooseFolder(m_pEdtSaveFile);
}

void OptionDialog::onOutputSnapShotBrowseClicked()
{
    chooseFolder(m_pEdtSnapShotFile);
}

void OptionDialog::openFolderInExplorer(const QString &strPath)
{
    // The message about a missing program appears only if the path exists, so a folder that is not
    // there is not blamed on a program.
    if (!DesktopOpener::instance()->openPath(QDir::toNativeSeparators(strPath)) && QFileInfo::exists(strPath))
        DesktopLinkRouter::tellNoProgram(QUrl::fromLocalFile(QFileInfo(strPath).absoluteFilePath()));
}

void OptionDialog::onBtnOutputFileOpenClicked()
{
    openFolderInExplorer(m_pEdtSaveFile->text());
}

void OptionDialog::onBtnOutputSnapShotOpenClicked()
{
    openFolderInExplorer(m_pEdtSnapShotFile->text());
}

// Blocks until the menu closes. Tip and action belong to the stack-based menu and go away with it.
// An empty text leaves the tip with whatever FrmTipMenu shows by itself.
void OptionDialog::showTipMenu(const QString &strName, int nWidth, const QString &strText, QWidget *pAnchor)
{
    QMenu menu(this);
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    // The name comes before ensurePolished() so that style rules bound to it are applied, and the
    // fixed width is set after them.
    menu.setObjectName(strName);
    menu.ensurePolished();
    menu.setFixedWidth(nWidth);
    auto *pTip = new FrmTipMenu(&menu);
    if (!strText.isEmpty())
        pTip->setText(strText);
    auto *pAction = new QWidgetAction(&menu);
    pAction->setDefaultWidget(pTip);
    menu.addAction(pAction);
    menu.exec(pAnchor->mapToGlobal(pAnchor->rect().bottomLeft()));
}

void OptionDialog::onShowCodeTip()
{
    // Queued before the menu opens, because showTipMenu returns only once it closes; the timer can
    // fire in the menu's own event loop.
    repolishLater(m_pBtnCodeTip);
    showTipMenu("MenuCodeTip", m_pFrmVideoCodec->width(),
        tr("Your device doesn't support hardware acceleration. If you enable it, the recording will lag. Please "
           "select the H.264 video code."),
        m_pCbVideoCodec);
}

void OptionDialog::onShowVFRTip()
{
    // Refreshes the widget that was clicked, or the frame rate box when the call has no widget as
    // sender.
    repolishLater(qobject_cast<QWidget *>(sender()) ? qobject_cast<QWidget *>(sender()) : m_pCbVideoFrameRate);
    showTipMenu("MenuVFR", m_pFrmVideoFrameRate->width(),
        tr("Variable frame rate takes up less resources, making the video recording smoother. Constant frame "
           "rate makes the recorded video have better compatibility."),
        m_pCbVideoFrameRate);
}

void OptionDialog::onShowKeyFrame()
{
    repolishLater(qobject_cast<QWidget *>(sender()) ? qobject_cast<QWidget *>(sender()) : m_pCmbKeyFrame);
    showTipMenu("MenuKeyFrame", m_pCmbImgFormat->width(), QString(), m_pCmbKeyFrame);
}
