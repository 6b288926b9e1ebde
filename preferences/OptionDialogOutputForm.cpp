// The Output page's form: folders, screenshot, video and audio rows.
#include "preferences/OptionDialog.h"

#include "Framework/YkResourceMgr.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "preferences/OptionFormParts.h"
#include "preferences/core/OptionRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using Parts = OptionFormParts;

// The dynamic property gives a style sheet something to tell a section title from an ordinary row
// label by, since both are plain QLabels. It is set before the label is shown, so no repolish is
// needed.
QLabel *header(const char *pszName, const QString &strText, QWidget *pParent)
{
    QLabel *pLabel = Parts::label(pszName, strText, pParent);
    pLabel->setProperty("header", true);
    return pLabel;
}

} // namespace

// nRow is the next free grid row. Every helper puts its widgets at nRow and moves it on, and the
// two build calls at the end get it by reference, so the order of calls is the order on screen.
// Only widgets are made here; their contents come later from loadOutputPage.
void OptionDialog::buildOutputPage()
{
    QGroupBox *pBox = addPage("gbOutput", tr("Output"));
    auto *pGrid = new QGridLayout(pBox);
    pGrid->setColumnStretch(1, 1);
    int nRow = 0;
    pGrid->addWidget(header("label_9", tr("Directory Settings:"), pBox), nRow++, 0, 1, 2);
    // Adds one folder row and returns its edit, the one widget the caller keeps. The two buttons
    // are not stored in members, so their object names are the way to reach them afterwards.
    auto folderRow = [&](const QString &strLabel, const char *pszEdit, const char *pszBrowse,
                         const char *pszOpen) {
        // The caption does not advance nRow; the increment comes with the frame at the end of the
        // lambda, so both land in the same grid row.
        pGrid->addWidget(new QLabel(strLabel, pBox), nRow, 0);
        QFrame *pFrame = Parts::rowFrame("", pBox);
        auto *pEdit = new QLineEdit(pFrame);
        pEdit->setObjectName(pszEdit);
        // Disabled, so the path cannot be typed in. setText still works, and saveSettings reads
        // the folder back from this text.
        pEdit->setEnabled(false);
        pFrame->layout()->addWidget(pEdit);
        auto *pBrowse = new QToolButton(pFrame);
        pBrowse->setObjectName(pszBrowse);
        pBrowse->setText("...");
        pFrame->layout()->addWidget(pBrowse);
        auto *pOpen = new QToolButton(pFrame);
        pOpen->setObjectName(pszOpen);
        pOpen->setToolTip(tr("Open folder"));
        pFrame->layout()->addWidget(pOpen);
        pGrid->addWidget(pFrame, nRow++, 1);
        return pEdit;
    };
    m_pEdtSaveFile = folderRow(
        tr("Location of output files:"), "edtSaveFile", "btnOutputFolderBrowse", "btnOutputFileOpen");
    m_pEdtSnapShotFile = folderRow(tr("Location of screenshot files:"), "edtSnapShotFile",
        "btnOutputSnapShotBrowse", "btnOutputSnapShotOpen");
    pGrid->addWidget(header("label_10", tr("Screenshot Settings:"), pBox), nRow++, 0, 1, 2);
    pGrid->addWidget(new QLabel(tr("Screenshot format:"), pBox), nRow, 0);
    m_pCmbImgFormat = Parts::combo("cmbImgFormat", pBox);
    pGrid->addWidget(m_pCmbImgFormat, nRow++, 1, Qt::AlignLeft);
    // Five rows are used by now: two headers, two folders and the screenshot format. The video
    // part therefore starts at row 5 and the audio part at row 16.
    buildOutputVideoRows(pGrid, nRow);
    buildOutputAudioRows(pGrid, nRow);
}

// The grid must already be installed on the group box, because the parent of all new widgets is
// taken from it. Widgets that share a line go into a row frame first, since several widgets added
// to one grid cell would lie on top of each other.
void OptionDialog::buildOutputVideoRows(QGridLayout *pGrid, int &nRow)
{
    QWidget *pBox = pGrid->parentWidget();
    pGrid->addWidget(header("label_11", tr("Video Recording Settings:"), pBox), nRow++, 0, 1, 2);
    pGrid->addWidget(new QLabel(tr("Video format:"), pBox), nRow, 0);
    m_pCbType = Parts::combo("cbType", pBox);
    pGrid->addWidget(m_pCbType, nRow++, 1, Qt::AlignLeft);
    pGrid->addWidget(new QLabel(tr("Codec:"), pBox), nRow, 0);
    m_pFrmVideoCodec = Parts::rowFrame("frmVideoCodec", pBox);
    m_pCbVideoCodec = Parts::combo("cbVideoCodec", m_pFrmVideoCodec);
    m_pFrmVideoCodec->layout()->addWidget(m_pCbVideoCodec);
    m_pBtnCodeTip = tipButton("btnCodeTip", m_pFrmVideoCodec);
    m_pFrmVideoCodec->layout()->addWidget(m_pBtnCodeTip);
    m_pCbBitSelect = Parts::combo("cbBitSelect", m_pFrmVideoCodec);
    m_pFrmVideoCodec->layout()->addWidget(m_pCbBitSelect);
    // layout() returns a plain QLayout, which has no addStretch. The cast holds because rowFrame
    // gives its frame a QHBoxLayout. The stretch takes the spare width and keeps the controls
    // together at the left.
    static_cast<QHBoxLayout *>(m_pFrmVideoCodec->layout())->addStretch(1);
    pGrid->addWidget(m_pFrmVideoCodec, nRow++, 1);
    pGrid->addWidget(new QLabel(tr("Frame rate:"), pBox), nRow, 0);
    m_pFrmVideoFrameRate = Parts::rowFrame("frmVideoFrameRate", pBox);
    m_pCbVideoFrameRate = Parts::combo("cbVideoFrameRate", m_pFrmVideoFrameRate);
    m_pFrmVideoFrameRate->layout()->addWidget(m_pCbVideoFrameRate);
    m_pCbVideoFrameRateMode = Parts::combo("cbVideoFrameRateMode", m_pFrmVideoFrameRate);
    m_pFrmVideoFrameRate->layout()->addWidget(m_pCbVideoFrameRateMode);
    m_pFrmVideoFrameRate->layout()->addWidget(tipButton("btnVFRTip", m_pFrmVideoFrameRate));
    static_cast<QHBoxLayout *>(m_pFrmVideoFrameRate->layout())->addStretch(1);
    pGrid->addWidget(m_pFrmVideoFrameRate, nRow++, 1);
    pGrid->addWidget(new QLabel(tr("Keyframe interval:"), pBox), nRow, 0);
    QFrame *pKey = Parts::rowFrame("Keyframe", pBox);
    m_pCmbKeyFrame = Parts::combo("cmbKeyFrame", pKey);
    pKey->layout()->addWidget(m_pCmbKeyFrame);
    pKey->layout()->addWidget(tipButton("btnKeyFrame", pKey));
    static_cast<QHBoxLayout *>(pKey->layout())->addStretch(1);
    pGrid->addWidget(pKey, nRow++, 1);
    pGrid->addWidget(new QLabel(tr("Quality:"), pBox), nRow, 0);
    m_pCbVideoQuality = Parts::combo("cbVideoQuality", pBox);
    pGrid->addWidget(m_pCbVideoQuality, nRow++, 1, Qt::AlignLeft);
    // This row leaves column 0 empty and carries both captions inside the frame, so showing or
    // hiding the frame takes the captions along with the lists.
    m_pFrmVideoBitRate = Parts::rowFrame("frmVideoBitRate", pBox);
    m_pFrmVideoBitRate->layout()->addWidget(new QLabel(tr("Video bitrate:"), m_pFrmVideoBitRate));
    m_pCbVideoBitRate = Parts::combo("cbVideoBitRate", m_pFrmVideoBitRate);
    m_pFrmVideoBitRate->layout()->addWidget(m_pCbVideoBitRate);
    m_pLabel37 = Parts::label("label_37", tr("Audio bitrate:"), m_pFrmVideoBitRate);
    m_pFrmVideoBitRate->layout()->addWidget(m_pLabel37);
    // Made directly and not through Parts::combo, so it has no zoomed minimum width.
    m_pCbVideoAudioBitRate = new QComboBox(m_pFrmVideoBitRate);
    m_pCbVideoAudioBitRate->setObjectName("cbVideoAudioBitRate");
    m_pFrmVideoBitRate->layout()->addWidget(m_pCbVideoAudioBitRate);
    static_cast<QHBoxLayout *>(m_pFrmVideoBitRate->layout())->addStretch(1);
    pGrid->addWidget(m_pFrmVideoBitRate, nRow++, 1);
    // Works like a normal row, but also records the label and the list in m_lstVideoAudioRows, so
    // that the sound rows can be handled as one group. The three calls below leave six entries,
    // label and list in turn.
    auto soundRow = [&](const char *pszLabel, const QString &strLabel, const char *pszCombo) {
        QLabel *pLabel = Parts::label(pszLabel, strLabel, pBox);
        pGrid->addWidget(pLabel, nRow, 0);
        QComboBox *pCombo = Parts::combo(pszCombo, pBox);
        pGrid->addWidget(pCombo, nRow++, 1, Qt::AlignLeft);
        m_lstVideoAudioRows << pLabel << pCombo;
        return pCombo;
    };
    m_pCbVideoAudioCodec = soundRow("label_36", tr("Audio codec:"), "cbVideoAudioCodec");
    m_pCbVideoSampleRate = soundRow("label_26", tr("Sample rate:"), "cbVideoSampleRate");
    m_pCbVideoChannels = soundRow("label_35", tr("Channels:"), "cbVideoChannels");
    // A QLabel has no clicked signal; the underline and the hand cursor only give it the look of a
    // link.
    m_pLblSysDisplay = Parts::label("lblSysDisplay", tr("Open the Display dialog"), pBox);
    QFont linkFont = m_pLblSysDisplay->font();
    linkFont.setUnderline(true);
    m_pLblSysDisplay->setFont(linkFont);
    m_pLblSysDisplay->setCursor(Qt::PointingHandCursor);
    pGrid->addWidget(m_pLblSysDisplay, nRow++, 1, Qt::AlignRight);
}

// Carries on at the row where buildOutputVideoRows stopped, so it has to run after it on the same
// grid and counter.
void OptionDialog::buildOutputAudioRows(QGridLayout *pGrid, int &nRow)
{
    QWidget *pBox = pGrid->parentWidget();
    // The title sits in a frame of its own across both columns, and the member keeps the whole
    // title row within reach.
    m_pFrame19 = Parts::rowFrame("frame_19", pBox);
    m_pFrame19->layout()->addWidget(header("label_19", tr("Audio Recording Settings:"), m_pFrame19));
    pGrid->addWidget(m_pFrame19, nRow++, 0, 1, 2);
    auto row = [&](const QString &strLabel, const char *pszCombo) {
        pGrid->addWidget(new QLabel(strLabel, pBox), nRow, 0);
        QComboBox *pCombo = Parts::combo(pszCombo, pBox);
        pGrid->addWidget(pCombo, nRow++, 1, Qt::AlignLeft);
        return pCombo;
    };
    m_pCbAudioFormat = row(tr("Audio format:"), "cbAudioFormat");
    m_pCbAudioCodec = row(tr("Codec:"), "cbAudioCodec");
    m_pCbAudioQuality = row(tr("Audio quality:"), "cbAudioQuality");
    // Built by hand because the caption belongs inside the frame, whereas the row lambda would put
    // it in column 0. It shares nRow with the lambda, so it falls between quality and sample rate.
    m_pFrmAudioBitRate = Parts::rowFrame("frmAudioBitRate", pBox);
    m_pFrmAudioBitRate->layout()->addWidget(Parts::label("label_33", tr("Bitrate:"), m_pFrmAudioBitRate));
    m_pCbAudioBitRate = Parts::combo("cbAudioBitRate", m_pFrmAudioBitRate);
    m_pFrmAudioBitRate->layout()->addWidget(m_pCbAudioBitRate);
    static_cast<QHBoxLayout *>(m_pFrmAudioBitRate->layout())->addStretch(1);
    pGrid->addWidget(m_pFrmAudioBitRate, nRow++, 1);
    m_pCbSampleRate = row(tr("Sample rate:"), "cbSampleRate");
    m_pCbChannels = row(tr("Channels:"), "cbChannels");
}
