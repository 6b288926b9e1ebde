// What the window after a recording does with one recording: quick trim and
// its leave prompt, the tag page, the editing tools, the folder and the
// frame snapshots.
#include "history/ui/EndRecord.h"

#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "history/DecryptManager.h"
#include "history/checkeditfilefmt.h"
#include "history/editwrapper.h"
#include "history/ui/DlgTrimProgress.h"
#include "history/ui/FrmId3Setting.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/PlaySeekBarForClipEX.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "os/DesktopOpener.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "screenshot/DlgPaintToScreen.h"
#include "settings/ParameterInfo.h"
#include "uikit/AnimationBtn.h"
#include "uikit/DlgWarningCliped.h"
#include "uikit/FrameTimeEdit.h"
#include "uikit/UIMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QStackedWidget>

namespace {
// The refusal of each tool (0 and 1 the Advanced Trimmer).
const char *const kRefusals[7] = {QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Advanced Trimmer."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Advanced Trimmer."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Video Compressor."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by File Merger."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Media Converter."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Sound Extractor."),
    QT_TRANSLATE_NOOP("EndRecord", "This file format is not supported by Sound Booster.")};

// Whether a file of this name exists with its extension in any case.
bool nameTaken(const QString &strBase, const QString &strSuffix)
{
    for (const QString &strExt : {strSuffix, strSuffix.toLower(), strSuffix.toUpper()}) {
        const QString strPath = strBase + strExt;
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked as well: such a link still occupies the name.
        if (QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink())
            return true;
    }
    return false;
}
} // namespace

// ---- messages ----

void EndRecord::warn(const QString &strText)
{
    YkMessageBox::warning(this, YkProductInfo::instance()->productName(), strText);
}

bool EndRecord::ask(const QString &strText)
{
    return YkMessageBox::question(this, YkProductInfo::instance()->productName(), strText,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void EndRecord::warnTop(const QString &strText)
{
    UIMessageBox::showMessageBox(2, this, YkProductInfo::instance()->productName(), strText,
        {UIMessageBox::MessageButton(QDialogButtonBox::Ok, QCoreApplication::translate("UIMessageBox", "OK"), "btnOk")},
        QDialogButtonBox::Ok, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
}

// ---- the trim range ----

void EndRecord::setEditFrames(FrameTimeEdit *pEdit, qint64 nFrames, bool bBlock)
{
    pEdit->setFrames(FrameTimeEdit::framesToDateTime(nFrames), bBlock);
}

// Copies the chosen clip's bounds into the two time fields; no clip sets both to 0.
// m_bClipSelected is raised only on the path with a clip, and onHandleBack() relies on it to tell
// a real choice from fields that merely hold numbers.
void EndRecord::onSliderSelectClip(ClipItemEX *pClip, bool bBlockSignals)
{
    if (!pClip) {
        setEditFrames(m_pTeStart, 0, bBlockSignals);
        setEditFrames(m_pTeEnd, 0, bBlockSignals);
        return;
    }
    setEditFrames(m_pTeStart, pClip->lower(), bBlockSignals);
    setEditFrames(m_pTeEnd, pClip->upper(), bBlockSignals);
    m_bClipSelected = true;
}

// Keeps the start at least minClipFrames() before the end, then passes it on to the clip and moves
// the player there. With the end at frame 300 and a minimum of 30, the latest start is 270, so a
// typed 290 becomes 270.
void EndRecord::onTmStartChanged()
{
    qint64 nStart = m_pTeStart->getFrames();
    const qint64 nMaxStart = m_pTeEnd->getFrames() - m_pPlayCtrl->minClipFrames();
    if (nStart < 0 || nStart > nMaxStart) {
        nStart = nStart < 0 ? 0 : nMaxStart;
        setEditFrames(m_pTeStart, nStart, true);
    }
    m_pPlayCtrl->setClipStart(int(nStart));
    m_pPlayCtrl->seekToUs(FrameTimeEdit::framesToUs(nStart));
}

// Counterpart of onTmStartChanged(): an end at or past the last frame becomes the total, one too
// near the start is moved up. With 900 frames, a start of 100 and a minimum of 30, a typed 1000
// becomes 900 and a typed 110 becomes 130.
void EndRecord::onTmEndChanged()
{
    qint64 nEnd = m_pTeEnd->getFrames();
    const qint64 nMinEnd = m_pTeStart->getFrames() + m_pPlayCtrl->minClipFrames();
    const qint64 nTotal = FrameTimeEdit::usToFrames(m_pWdgRender->duration());
    const qint64 nTyped = nEnd;
    if (nEnd >= nTotal)
        nEnd = nTotal;
    else if (nEnd < nMinEnd)
        nEnd = nMinEnd;
    if (nEnd != nTyped)
        setEditFrames(m_pTeEnd, nEnd, true);
    m_pPlayCtrl->setClipEnd(int(nEnd));
    m_pPlayCtrl->seekToUs(FrameTimeEdit::framesToUs(nEnd));
}

// The seek bar counts in frames, so its value goes straight into the field. Calling the handler
// directly gives a button press the same limits, clip update and seek as a typed time.
void EndRecord::onBtnSetStartTime()
{
    setEditFrames(m_pTeStart, m_pPlayCtrl->seekBar()->value(), true);
    onTmStartChanged();
}

void EndRecord::onBtnSetEndTime()
{
    setEditFrames(m_pTeEnd, m_pPlayCtrl->seekBar()->value(), true);
    onTmEndChanged();
}

void EndRecord::resetTrimRange()
{
    m_bClipSelected = false;
    setEditFrames(m_pTeStart, 0, true);
    setEditFrames(m_pTeEnd, 0, true);
    // The player is detached while the clip is reset and attached again afterwards, so resetClip()
    // runs with no player to act on. Keep these three calls in this order.
    m_pPlayCtrl->setPlayer(nullptr);
    m_pPlayCtrl->resetClip();
    m_pPlayCtrl->setPlayer(m_pWdgRender);
}

// Besides answering, this stores both field times in m_nTrimStart and m_nTrimEnd. An end of 0 also
// counts as a range, being below the total of a file with a length, which is why onHandleBack()
// tests m_bClipSelected first.
bool EndRecord::hasTrimRange()
{
    m_nTrimStart = m_pTeStart->getTimeUs();
    m_nTrimEnd = m_pTeEnd->getTimeUs();
    // The duration is taken to frames and back so that it lies on the same frame steps as the
    // field; compared raw, a leftover fraction of a frame could make an untouched end look
    // shortened.
    const qint64 nTotal = FrameTimeEdit::framesToUs(FrameTimeEdit::usToFrames(m_pWdgRender->duration()));
    return m_nTrimStart > 0 || m_nTrimEnd < nTotal;
}

// ---- quick trim ----

QString EndRecord::sliceOutputPath(const QString &strSource)
{
    // For /v/a.mp4 the first try is /v/a_Slice.mp4, then /v/a_Slice(1).mp4, /v/a_Slice(2).mp4 and
    // so on until a name is free. completeBaseName() keeps inner dots, so a.b.mp4 gives
    // a.b_Slice.mp4.
    const QFileInfo source(strSource);
    const QString strBase = source.path() + "/" + source.completeBaseName();
    QString strTag = QString("%1.").arg("_Slice");
    for (int n = 1; nameTaken(strBase + strTag, source.suffix()); ++n)
        strTag = QString("%1(%2).").arg("_Slice").arg(n);
    return strBase + strTag + source.suffix();
}

void EndRecord::onBtnSaveClicked()
{
    Log("EndRecord", 1, "onBtnSaveClicked");
    settlePreview();
    const QString strSource = m_curFileInfo.filePath;
    if (strSource.isEmpty())
        return;
    if (HistoryFileUtils::containsConvertedFile(strSource)) {
        if (ask(tr("The current file only supports cropping in the Advanced Trimmer. Do you want to enter Advanced "
                   "Trimmer to trim this file?")))
            m_pBtnTools[0]->click();
        return;
    }
    m_pPlayCtrl->pause();
    if (m_bFullScreen)
        onShowNormal();
    const qint64 nDuration = m_pWdgRender->duration();
    m_nTrimStart = m_pTeStart->getTimeUs();
    // An end of 0 stands for "up to the end of the file". The comparison is made in frames, so an
    // end field on the last frame gives 0 even if the duration is not a whole number of frames.
    m_nTrimEnd = m_pTeEnd->getFrames() == FrameTimeEdit::usToFrames(nDuration) ? 0 : m_pTeEnd->getTimeUs();
    // Two zeros mean that the whole file is kept or that the fields were not set, so there is
    // nothing to cut. The hint is shown only if a clip had been chosen.
    if (m_nTrimStart == 0 && m_nTrimEnd == 0) {
        if (m_bClipSelected)
            warn(tr("Please select the portion of the video you want to keep before trimming!"));
        return;
    }
    const QString strExt = QFileInfo(strSource).suffix();
    if (strExt.compare("flac", Qt::CaseInsensitive) == 0) {
        warn(tr("Trimming is not supported in the current format."));
        return;
    }
    Log("EndRecord", 1, "TrimFile");
    // The file is let go before the trim reads it.
    onRequestRename();
    m_nLastRow = m_pLstFiles->currentRow();
    m_pLstFiles->clearSelection();
    TrimJobInfo job;
    job.source = strSource;
    job.output = sliceOutputPath(strSource);
    job.start = m_nTrimStart;
    job.end = m_nTrimEnd;
    // Length in microseconds, with an end of 0 replaced by the real duration: start 2000000, end 0
    // and duration 10000000 give 8000000.
    job.length = (m_nTrimEnd != 0 ? m_nTrimEnd : nDuration) - m_nTrimStart;
    // Heap-made: should the owner let this window go while the box runs, the
    // box goes with it (and is not deleted a second time here).
    QPointer<DlgTrimProgress> pProgress = new DlgTrimProgress(this);
    DecryptManager::instance()->startJob(job);
    pProgress->exec();
    // No member may be touched after exec(), because this window may be gone by then. pProgress is
    // local and turns null if the box was deleted with its parent, and deleting null does nothing.
    delete pProgress.data();
}

// Leaves at once unless a clip was chosen and the fields describe less than the whole file.
// Otherwise the prompt decides: accepting runs the save, which reads the range from the fields
// again, and rejecting closes the preview without trimming.
void EndRecord::onHandleBack()
{
    if (!m_bClipSelected || !hasTrimRange()) {
        closePreview();
        return;
    }
    QPointer<DlgWarningCliped> pPrompt = new DlgWarningCliped(this);
    connect(pPrompt, &DlgWarningCliped::accepted, this, &EndRecord::onBtnSaveClicked);
    connect(pPrompt, &DlgWarningCliped::rejected, this, &EndRecord::closePreview);
    pPrompt->exec();
    delete pPrompt.data();
}

// ---- the tag page ----

void EndRecord::onBtnID3Clicked()
{
    QString strFile;
    if (!getSelectedFile(strFile))
        return;
    if (!ParameterInfo::isSupportId3(strFile)) {
        warnTop(tr("Not support editing media metadata of this file format now!"));
        return;
    }
    // Only the edited row stays chosen, as the list's menu does.
    m_pLstFiles->setCurrentRow(m_pLstFiles->currentRow(), QItemSelectionModel::ClearAndSelect);
    onRequestID3(strFile);
}

void EndRecord::onRequestID3(const QString &strPath)
{
    if (!ParameterInfo::isSupportId3(strPath)) {
        warnTop(tr("Not support editing media metadata of this file format now!"));
        return;
    }
    Log("EndRecord", 2, "%s support id3", strPath.toLocal8Bit().constData());
    onRequestRename();
    m_nLastRow = m_pLstFiles->currentRow();
    m_pLstFiles->clearSelection();
    // initFileInfo() only starts a short timer for reading the tags, so the page below is already
    // switched in when the reading and its wait box begin.
    tagEditor()->initFileInfo(strPath);
    m_pFrmView->setCurrentWidget(m_pPageTag);
    m_pBtnTools[4]->setExpanded(false);
}

// Asks only when the form differs from the loaded tags. On Ok the save decides what follows: a
// failed one emits no signal, so the user remains on the page. Any other answer drops the changes
// and goes back.
void EndRecord::onId3Back()
{
    if (m_pFrmId3Setting->isChanged() && ask(tr("Are you sure you want to save these changes?"))) {
        m_pFrmId3Setting->onSaveId3();
        return;
    }
    onBackPreview();
}

// strNewName is empty when the file keeps its name. The rename has to find the list entry by the
// old path, so it comes before initHistory().
void EndRecord::onId3Completed(const QString &strNewName)
{
    if (!strNewName.isEmpty())
        m_pLstFiles->renameFile(m_pFrmId3Setting->currentFile(), strNewName);
    initHistory();
}

// ---- editing tools ----

bool EndRecord::getSelectedFile(QString &strFile)
{
    // clearSelection() leaves the current row in place, so a current row alone does not mean that
    // the user has chosen a file.
    if (m_pLstFiles->currentRow() < 0 || m_pLstFiles->selectedItems().isEmpty()) {
        warn(tr("Please select a file or record a file!"));
        return false;
    }
    // The path is looked up in the history records. An empty path, a folder or a file that has
    // since been deleted fails isFile() alike.
    const QString strPath = HistoryFileUtils::find(m_pLstFiles->currentPath()).filePath;
    if (!QFileInfo(strPath).isFile()) {
        warnTop(tr("Invalid file! Please check if your file exists."));
        return false;
    }
    strFile = strPath;
    return true;
}

bool EndRecord::checkEditFormat(int nType, const QString &strFile)
{
    // The range test guards the index into kRefusals: 0 to 6 are valid, and a type outside is
    // refused with an empty text.
    if (nType >= 0 && nType <= 6 && checkeditfilefmt(nType, strFile))
        return true;
    warnTop(nType >= 0 && nType <= 6 ? tr(kRefusals[nType]) : QString());
    return false;
}

bool EndRecord::editLibraryReady()
{
    if (editwrapper::canEdit())
        return true;
    warn(tr("Sorry, your current computer system doesn't support editing."));
    return false;
}

void EndRecord::openEditTool(int nType)
{
    QString strFile;
    if (!getSelectedFile(strFile) || !checkEditFormat(nType, strFile) || !editLibraryReady())
        return;
    runEditTool(nType, strFile, QStringList());
}

// getSelectedFile() only checks that something usable is chosen; the merger takes the whole
// selection, so strFile is not passed on. One file of an unsupported format stops the merge, as
// the items are tested before the tool opens.
void EndRecord::openFileMerger()
{
    QString strFile;
    if (!getSelectedFile(strFile))
        return;
    QStringList lstFiles;
    for (QListWidgetItem *pItem : m_pLstFiles->selectedItems()) {
        const QString strPath = HistoryFileUtils::find(m_pLstFiles->pathOf(pItem)).filePath;
        if (!checkeditfilefmt(3, strPath)) {
            warnTop(tr(kRefusals[3]));
            return;
        }
        lstFiles << strPath;
    }
    if (!editLibraryReady())
        return;
    runEditTool(3, QString(), lstFiles);
}

// The window steps aside while the tool runs and comes back after it.
void EndRecord::runEditTool(int nType, const QString &strFile, const QStringList &lstFiles)
{
    m_pPlayCtrl->pause();
    m_pWdgRender->setVideoVisible(false);
    hide();
    m_bEditToolOpen = true;
    EditDlgParam param;
    param.file = strFile;
    param.files = lstFiles;
    param.outDir = RecordHost::instance()->videoFolder();
    param.parent = this;
    // The tool runs its own loop; the owner may let this window go meanwhile.
    const QPointer<EndRecord> pSelf(this);
    const int nResult = editwrapper::getDlgByType(nType, param);
    if (!pSelf)
        return;
    // Set before show(), so that whatever runs on showing the window can already read it.
    m_bReshowAfterEdit = true;
    m_bEditToolOpen = false;
    show();
    m_pWdgRender->setVideoVisible(true);
    if (nResult == 1) {
        m_pLstFiles->scheduleReload();
        refreshHistoryCounts();
    }
}

// ---- folder ----

void EndRecord::onOpenExportFolder()
{
    const QList<QListWidgetItem *> lstSelected = m_pLstFiles->selectedItems();
    updateSelectAllState(lstSelected.size());
    HistoryFileListItemWidget *pRow = m_pLstFiles->ensureRow(m_pLstFiles->currentItem());
    const QString strPath = m_pLstFiles->currentPath();
    // A present recording is shown in its folder; with nothing usable selected the video folder is
    // opened instead. If showInFolder() fails, the second branch is not tried and the message
    // below follows.
    if (!lstSelected.isEmpty() && pRow && !pRow->isMissing() && QFileInfo::exists(strPath)) {
        if (DesktopOpener::instance()->showInFolder(strPath))
            return;
    } else if (DesktopOpener::instance()->openPath(RecordHost::instance()->videoFolder())) {
        return;
    }
    Log("EndRecord", 1, "the folder of a recording could not be opened");
    // Without a file manager the click would otherwise do nothing at all.
    const QString strFolder = strPath.isEmpty() || lstSelected.isEmpty() ? RecordHost::instance()->videoFolder()
                                                                         : QFileInfo(strPath).absolutePath();
    warn(tr("The folder could not be opened: no file manager was found to show it.\n\n"
            "The recording is saved in:\n%1")
             .arg(QDir::toNativeSeparators(strFolder)));
}

// ---- frame snapshots ----

bool EndRecord::saveRowThumbnail(const QString &strFileName)
{
    const QList<QListWidgetItem *> lstSelected = m_pLstFiles->selectedItems();
    if (lstSelected.isEmpty())
        return false;
    HistoryFileListItemWidget *pRow = m_pLstFiles->ensureRow(lstSelected.first());
    return pRow && !pRow->isMissing() && pRow->saveThumbnail(strFileName);
}

void EndRecord::showSnapImg(const QString &strFileName)
{
    if (strFileName.isEmpty())
        return;
    // If the picture is not on disk and the player has not played yet, the selected row's
    // thumbnail is saved under the requested name. An existing picture ends the chain early and is
    // not overwritten.
    if (!QFileInfo::exists(strFileName) && !m_pWdgRender->hasPlayed() && !saveRowThumbnail(strFileName))
        return;
    const QImage image(strFileName);
    // The record first: the user may leave (and this window go) while the
    // picture still flies, and nothing waits for the flight.
    const QString strSize = RecordRules::historySizeText(QFileInfo(strFileName).size());
    const QString strResolution = QString::asprintf("%d*%d", image.width(), image.height());
    const HistoryFileUtils::HistoryFileInfo info =
        HistoryFileUtils::add(strFileName, 0, strResolution, QString(), strSize, QString());
    m_pLstFiles->prependItem(info);
    ++m_nImageCount;
    ++m_nAllCount;
    showCount(0);
    showCount(3);
    updateListPage();
    animateSnapshot(image);
}

// The picture flies from the preview to the bottom-right corner of the screen.
void EndRecord::animateSnapshot(const QImage &image)
{
    const QRect rcFrom(m_pFrmView->mapToGlobal(QPoint(0, 0)), m_pFrmView->size());
    QScreen *pScreen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    // QRect::bottomRight() is the last pixel inside, (1919, 1079) on a 1920 by 1080 screen at the
    // origin, so the 1 by 1 target still lies on the screen.
    const QPoint ptEnd = pScreen->geometry().bottomRight();
    DlgPaintToScreen::flyAway(this, image, rcFrom, QRect(ptEnd, QSize(1, 1)));
}
