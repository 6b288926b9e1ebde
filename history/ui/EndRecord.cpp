#include "history/ui/EndRecord.h"

#include "Framework/Framework.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "history/HistoryLoader.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "history/ui/WorkerThumbnailQThread.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/WindowRaiser.h"
#include "outreach/DlgRecomend.h"
#include "outreach/RecommendList.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "uikit/AnimationBtn.h"
#include "uikit/YkWinTitleBar.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

bool g_bEndRecordPreview = false;

namespace {
QString productName()
{
    return YkProductInfo::instance()->productName();
}
} // namespace

EndRecord::EndRecord(QWidget *parent)
    : ZRDialogBase(parent, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, true)
{
    setObjectName("EndRecord");
    // Its flags before its form: a window's new flags reparent it, and every
    // widget styled by then (the page shown first is, as it is added) is
    // styled again.
    setWindowFlags(Qt::WindowFlags(windowFlagsValue()) | Qt::WindowCloseButtonHint);
    // A window of its own in the task bar, also when it has a parent.
    QWidget::setWindowFlags(QWidget::windowFlags() | Qt::Window);
    buildForm();
    setWindowTitle(productName());
    retranslate();
    m_pBtnRemoveAll->hide();
    connectForm();
    Framework::customizeWidgetStyle(m_pLstFiles);
    initToolButtons();
    installEventFilter(this);
    m_pFrmView->installEventFilter(this);
    ensurePolished();
    // The form carries the program's own title bar: none from the base.
    postCreateDerivedDialog(false, false, nullptr);
    initEditTools();
    m_pFrmTitle->bindWindow(this);
    // At its laid-out size from the start: its X window, made as it shows
    // before the layout grows it, was otherwise made smaller, grown, and
    // painted once at each size.
    if (layout())
        layout()->activate();
}

EndRecord::~EndRecord()
{
    g_bEndRecordPreview = false;
    RecommendList::release();
    WorkerThumbnailQThread::resetCounter();
}

void EndRecord::showAndActivate()
{
    show();
    activateWindow();
}

void EndRecord::execUntilClosed()
{
    QPointer<EndRecord> pSelf(this);
    exec();
    while (pSelf && pSelf->m_bReshowAfterEdit) {
        pSelf->m_bReshowAfterEdit = false;
        pSelf->exec();
    }
}

void EndRecord::centreIn(const QRect &rcArea)
{
    // Whole within the area, its title bar included.
    const QSize szMax = rcArea.size() - QSize(0, 32);
    resize(size().boundedTo(szMax).expandedTo(minimumSizeHint()));
    QRect rc(QPoint(), size());
    rc.moveCenter(rcArea.center());
    move(rc.topLeft());
}

void EndRecord::initHistory()
{
    Log("EndRecord", 2, "initHistory");
    m_pBtnRemoveAll->setEnabled(false);
    m_pBtnReRecord->setEnabled(false);
    m_bAfterRecording = false;
    onRequestRename();
    m_nLastRow = m_pLstFiles->currentRow();
    m_pLstFiles->clearSelection();
    // The list, its counters and the page follow when the records are read.
    m_bListPending = true;
    m_pLoader->start();
    RecordHost::instance()->sendEventById(0x7000);
    m_pBtnReRecord->setEnabled(true);
}

void EndRecord::onRecordsLoaded(const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords)
{
    showRecordCounts(lstRecords);
    if (!m_bListPending)
        return;
    m_bListPending = false;
    m_pBtnRemoveAll->setEnabled(!lstRecords.isEmpty());
    m_pLstFiles->scheduleReload();
}

void EndRecord::setRecordAgainVisible(bool bVisible)
{
    m_bAfterRecording = bVisible;
    m_pBtnReRecord2->setVisible(bVisible);
}

void EndRecord::refreshHistoryCounts()
{
    showRecordCounts(HistoryFileUtils::loadAll());
}

void EndRecord::showRecordCounts(const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords)
{
    const bool bAny = !lstRecords.isEmpty();
    m_pFrmEditBox->setEnabled(bAny);
    for (QAction *pAction : {m_pLstFiles->actionTrimmer(), m_pLstFiles->actionCompressor(),
             m_pLstFiles->actionMerger(), m_pLstFiles->actionConverter()}) {
        if (pAction)
            pAction->setEnabled(bAny);
    }
    m_pFrmView->setCurrentWidget(bAny ? m_pPagePreview : m_pPageClear);
    if (!bAny)
        onRequestRename();
    m_nAllCount = lstRecords.size();
    m_nVideoCount = m_nAudioCount = m_nImageCount = 0;
    for (const HistoryFileUtils::HistoryFileInfo &info : lstRecords) {
        m_nVideoCount += info.type == 1;
        m_nAudioCount += info.type == 2;
        m_nImageCount += info.type == 0;
    }
    for (int nType : {0, 1, 2, 3})
        showCount(nType);
    updateListPage();
}

// The filter button of a type (3 all) shows its counter.
void EndRecord::showCount(int nType)
{
    switch (nType) {
    case 0:
        m_pBtnSnap->setText(QString::number(m_nImageCount));
        break;
    case 1:
        m_pBtnVideo->setText(QString::number(m_nVideoCount));
        break;
    case 2:
        m_pBtnAudio->setText(QString::number(m_nAudioCount));
        break;
    default:
        m_pBtnAll->setText(QString::number(m_nAllCount));
    }
}

void EndRecord::addHistoryFile(const HistoryFileUtils::HistoryFileInfo &info)
{
    m_pLstFiles->prependItem(info);
    m_nImageCount += info.type == 0;
    m_nVideoCount += info.type == 1;
    m_nAudioCount += info.type == 2;
    ++m_nAllCount;
    showCount(info.type);
    showCount(3);
    updateListPage();
}

void EndRecord::updateListPage()
{
    int nCount = m_nAllCount;
    if (m_pBtnVideo->isChecked())
        nCount = m_nVideoCount;
    else if (m_pBtnAudio->isChecked())
        nCount = m_nAudioCount;
    else if (m_pBtnSnap->isChecked())
        nCount = m_nImageCount;
    m_pStackList->setCurrentWidget(nCount != 0 ? m_pPageList : m_pPageNoList);
}

void EndRecord::onChangeTypeShow()
{
    RecordHost::instance()->sendEventById(0x7201);
    int nFilter = HistoryFileListWidget::kAllTypes;
    if (sender() == m_pBtnVideo)
        nFilter = 1;
    else if (sender() == m_pBtnAudio)
        nFilter = 2;
    else if (sender() == m_pBtnSnap)
        nFilter = 0;
    m_pLstFiles->setTypeFilter(nFilter);
    updateListPage();
    m_pLstFiles->selectFirstOfType();
}

void EndRecord::onListSelectionChanged()
{
    const QList<QListWidgetItem *> lstSelected = m_pLstFiles->selectedItems();
    updateSelectAllState(lstSelected.size());
    // The preview comes in a turn of its own: a filter applied or rows
    // deleted choose a row at the end of a long turn already, and a few
    // changes of the selection in one turn open one preview.
    if (!lstSelected.isEmpty())
        m_pPreviewTimer->start();
}

// A preview still to come opens now: what acts on the previewed file
// follows the row chosen, also when both came in one turn.
void EndRecord::settlePreview()
{
    if (!m_pPreviewTimer->isActive())
        return;
    m_pPreviewTimer->stop();
    previewSelected();
}

void EndRecord::previewSelected()
{
    const QList<QListWidgetItem *> lstSelected = m_pLstFiles->selectedItems();
    if (lstSelected.isEmpty())
        return;
    QListWidgetItem *pItem = lstSelected.first();
    HistoryFileListItemWidget *pRow = m_pLstFiles->ensureRow(pItem);
    if (pRow && !pRow->isMissing())
        onListSelection(HistoryFileUtils::find(m_pLstFiles->pathOf(pItem)));
}

void EndRecord::onListSelection(const HistoryFileUtils::HistoryFileInfo &info)
{
    if (!QFileInfo::exists(info.filePath)) {
        onRequestRename();
        m_bAfterRecording = false;
        return;
    }
    if (info.filePath == m_curFileInfo.filePath) {
        m_bAfterRecording = false;
        return;
    }
    if (!initPreview(info, false))
        m_bAfterRecording = false;
}

void EndRecord::onRequestClip(const HistoryFileUtils::HistoryFileInfo &info)
{
    initPreview(info, false);
}

void EndRecord::updateSelectAllState(int nSelected)
{
    m_pBtnRemove->setEnabled(nSelected != 0);
    const int nTotal = HistoryFileUtils::loadAll().size();
    const int nVisible = m_pLstFiles->visibleCount();
    const bool bSelectAll = m_pLstFiles->isSelectAll();
    Qt::CheckState state = Qt::PartiallyChecked;
    if (nSelected == 0)
        state = nVisible != nTotal ? Qt::PartiallyChecked : Qt::Unchecked;
    else if (nSelected == nVisible)
        state = nTotal > nSelected && !bSelectAll ? Qt::PartiallyChecked : Qt::Checked;
    m_pChAllSelect->setCheckState(state);
    if (state == Qt::Unchecked && bSelectAll)
        m_pLstFiles->setSelectAll(false, false);
}

void EndRecord::onSelectAllClicked(bool bChecked)
{
    m_pChAllSelect->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    m_pLstFiles->setSelectAll(bChecked, true);
}

void EndRecord::onRemoveClicked()
{
    const Qt::CheckState state = m_pChAllSelect->checkState();
    if (state == Qt::Unchecked)
        return;
    if (state == Qt::Checked && m_pLstFiles->typeFilter() == HistoryFileListWidget::kAllTypes) {
        onRemoveAllClicked();
        return;
    }
    m_pLstFiles->removeSelected();
}

void EndRecord::onRemoveAllClicked()
{
    m_pLstFiles->clearAll();
    m_pBtnRemoveAll->setEnabled(false);
    refreshHistoryCounts();
}

void EndRecord::onUpdateStateChange(bool bBusy)
{
    m_pBtnReRecord->setEnabled(!bBusy);
    m_pBtnRemoveAll->setEnabled(!bBusy);
    m_pFrmListTop->setEnabled(!bBusy);
}

// The four steps that let go of the previewed file.
void EndRecord::onRequestRename()
{
    m_pPlayCtrl->stop();
    m_pPlayCtrl->detachPlayer();
    m_pWdgRender->closePlayer();
    m_curFileInfo.filePath.clear();
}

qint64 EndRecord::recordDurationUs(HistoryFileUtils::HistoryFileInfo &info)
{
    if (info.type == 0 || !info.duration.isEmpty())
        return info.duration.toLongLong();
    // An older record converted without a length: the file tells it.
    if (!fitsEngineString(info.filePath, kScNameLen))
        return 0;
    const EngineString<kScNameLen> path(info.filePath);
    MediaFileInfo media;
    const qint64 nSeconds = scGetMediaFileInfo(path.data(), &media);
    if (nSeconds <= 0)
        return 0;
    info.duration = QString::number(nSeconds * 1000000);
    HistoryFileUtils::update(info.filePath, info);
    Log("initPreview", 1, "length of an older record probed: %lld s", nSeconds);
    return nSeconds * 1000000;
}

bool EndRecord::initPreview(const HistoryFileUtils::HistoryFileInfo &record, bool bNowPlay)
{
    HistoryFileUtils::HistoryFileInfo info = record;
    const QFileInfo file(info.filePath);
    if (!file.exists()) {
        Log("initPreview", 1, "not find file %s", info.filePath.toLocal8Bit().constData());
        onRequestRename();
        showTitle(QString());
        return false;
    }
    const bool bTimed = info.type == 1 || info.type == 2;
    if (file.size() == 0 || (bTimed && recordDurationUs(info) == 0)) {
        RecordHost::instance()->errorReportBox(nullptr, 5,
            tr("Preview failed, the file has been damaged or inexistent (error code: 8006). Please send the error "
               "information to us in order to help analyze and resolve the issue.<br / >"));
        Log("initPreview", 1, "fileSize or duration is 0");
        onRequestRename();
        return false;
    }
    onRequestRename();
    m_pPlayCtrl->setPictureMode(info.type == 0);
    m_pPlayCtrl->setSpeedVisible(ParameterInfo::getFormatIdByExtension(file.suffix()) != 4);
    RecordHost::instance()->trayStopped();
    m_curFileInfo = info;
    const qint64 nDuration = info.type == 0 ? 0 : info.duration.toLongLong();
    m_nTrimStart = 0;
    m_nTrimEnd = nDuration;
    resetTrimRange();
    m_pFrmView->setCurrentWidget(m_pPagePreview);
    RecordHost::instance()->sendEventById(0x6101);
    g_bEndRecordPreview = true;
    const WId window = m_bFullScreen ? m_pFrmView->winId() : m_pWdgRender->nativeWindow();
    m_bPlayCreated = m_pWdgRender->open(window, info.type, info.filePath, nDuration, bNowPlay);
    Log("initPreview", 1, "CreatePlay %d", int(m_bPlayCreated));
    showTitle(info.filePath);
    return m_bPlayCreated;
}

// The title names the previewed file, or only the program.
void EndRecord::showTitle(const QString &strPath)
{
    m_strTitledPath = strPath;
    setWindowTitle(strPath.isEmpty() ? productName() : QFileInfo(strPath).fileName() + "  -  " + productName());
}

// A file renamed in the list (or from the tag page) is named anew wherever
// the window names it, and the preview let go for the rename goes on with
// the file under its new name.
void EndRecord::onFileRenamed(const QString &strOld, const QString &strNew)
{
    if (m_strTitledPath.isEmpty() || m_strTitledPath != strOld)
        return;
    showTitle(strNew);
    if (m_curFileInfo.filePath.isEmpty() && !m_bEditToolOpen && m_pFrmView->currentWidget() == m_pPagePreview)
        initPreview(HistoryFileUtils::find(strNew), false);
}

void EndRecord::onInited(bool, bool)
{
    m_bAfterRecording = false;
}

void EndRecord::onErrorOccur(const QString &strError)
{
    showAndActivate();
    m_pWdgRender->resizeVideo();
    // The first preview right after a recording may fail while the file is
    // still being finished: that is not shown.
    if (m_bAfterRecording) {
        m_bAfterRecording = false;
        return;
    }
    RecordHost::instance()->errorReportBox(this, 5, strError);
    showTitle(QString());
    m_pFrmView->setCurrentWidget(m_pPagePreview);
}

void EndRecord::onPreviewShow()
{
    showAndActivate();
    m_pWdgRender->resizeVideo();
    Log("EndRecord", 2, "onPreviewShow ed");
}

void EndRecord::onNowPlayCurItem()
{
    settlePreview();
    if (!m_curFileInfo.filePath.isEmpty())
        m_pWdgRender->requestPlay();
}

void EndRecord::moveEvent(QMoveEvent *pEvent)
{
    m_pWdgRender->resizeVideo();
    ZRDialogBase::moveEvent(pEvent);
}

void EndRecord::onShowFullScreen()
{
    Log("EndRecord", 1, "show full screen");
    m_bFullScreen = true;
    m_pFrmView->move(mapToGlobal(QPoint(0, 0)));
    m_pFrmView->setWindowFlags(Qt::Window);
    m_pFrmView->showFullScreen();
    m_pFrmView->setAttribute(Qt::WA_Mapped);
    m_pWdgRender->repaint();
    m_pWdgRender->setFullScreenWindow(m_pFrmView);
    m_pPlayCtrl->setFullScreenButtons(false);
}

void EndRecord::onShowNormal()
{
    Log("EndRecord", 1, "show normal");
    m_bFullScreen = false;
    m_pFrmView->setWindowFlags(Qt::SubWindow);
    m_pFrmView->showNormal();
    m_pWdgRender->repaint();
    m_pWdgRender->setFullScreenWindow(nullptr);
    m_pPlayCtrl->setFullScreenButtons(true);
}

void EndRecord::onCheckShow()
{
    Log("EndRecord", 1, "onCheckShow %d", int(m_bFullScreen));
    if (m_bFullScreen)
        onShowNormal();
    else
        onShowFullScreen();
}

bool EndRecord::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if ((pWatched == this || pWatched == m_pFrmView) && pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(pEvent)->key() == Qt::Key_Escape) {
        if (!m_bInEscape) {
            m_bInEscape = true;
            if (m_bFullScreen)
                onShowNormal();
            else
                close();
            m_bInEscape = false;
        }
        return true;
    }
    return ZRDialogBase::eventFilter(pWatched, pEvent);
}

// Closing leaves the page shown; the window itself is never closed here.
void EndRecord::closeEvent(QCloseEvent *pEvent)
{
    pEvent->ignore();
    if (m_pFrmView->currentWidget() == m_pPageTag)
        onId3Back();
    else if (m_pFrmView->currentWidget() == m_pPagePreview && m_pWdgRender->hasPlayer())
        onHandleBack();
    else
        closePreview();
}

void EndRecord::closePreview()
{
    Log("EndRecord", 1, "onReject");
    m_bAfterRecording = false;
    RecordHost::instance()->sendEventById(0x6300);
    onRequestRename();
    reject();
}

void EndRecord::onBackPreview()
{
    m_pFrmView->setCurrentWidget(m_pPagePreview);
    if (m_curFileInfo.filePath.isEmpty() && m_nLastRow >= 0 && m_nLastRow < m_pLstFiles->count())
        m_pLstFiles->setCurrentRow(m_nLastRow, QItemSelectionModel::Select);
}

void EndRecord::onSnapedShow()
{
    showAndActivate();
    m_pLstFiles->scheduleReload();
}

bool EndRecord::checkFile(const QString &strFile, QDialogButtonBox::StandardButton &btn)
{
    btn = QDialogButtonBox::Cancel;
    return QFileInfo::exists(strFile);
}

void EndRecord::showEvent(QShowEvent *pEvent)
{
    // The window paints before the server shows it, but in the turn after
    // the one that makes and shows it rather than on top of it.
    QTimer::singleShot(1, this, &EndRecord::paintFirst);
    ZRDialogBase::showEvent(pEvent);
    if (pEvent->type() == QEvent::Show && windowHandle())
        WindowRaiser::instance()->bringToFront(winId());
    // The preview plays into an X window of its own, made with the window,
    // before the server shows it (a few milliseconds now that it is the only
    // one made). Made in a later turn, its making met the server's first
    // exposure there; once the pointer may rest on the window, its making
    // takes the hover from the button under the pointer; inside the list's
    // first selection it would add to that turn.
    m_pWdgRender->nativeWindow();
}

void EndRecord::paintFirst()
{
    if (!isVisible() || testAttribute(Qt::WA_Mapped))
        return; // hidden again, or painted on the server's exposure
    setAttribute(Qt::WA_Mapped);
    repaint();
}

void EndRecord::changeEvent(QEvent *pEvent)
{
    ZRDialogBase::changeEvent(pEvent);
    if (pEvent->type() == QEvent::LanguageChange)
        retranslate();
    else if (pEvent->type() == QEvent::WindowStateChange && windowState() == Qt::WindowMaximized)
        m_pLstFiles->loadMore(12);
}

// The start/stop hotkey's road: the main window starts the recording with
// every check of a new one, once this window has gone (its finish is queued
// before the hotkey).
void EndRecord::onRecordAgainClicked()
{
    m_pBtnReRecord2->hide();
    closePreview();
    ParameterInfo::instance()->restoreRegionModes();
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyStop);
}

void EndRecord::onMoreClicked()
{
    if (sender() != m_pBtnMore)
        return;
    m_pBtnMore->setKeepExpanded(true);
    m_pBtnMore->setChecked(true);
    QPointer<DlgRecomend> pPopup = new DlgRecomend(this);
    pPopup->setShowPos(m_pBtnMore->mapToGlobal(QPoint(m_pBtnMore->width(), 0)));
    const QPointer<EndRecord> pSelf(this);
    pPopup->exec();
    if (!pSelf)
        return;
    delete pPopup.data();
    m_pBtnMore->setKeepExpanded(false);
    m_pBtnMore->setChecked(false);
    m_pBtnMore->setExpanded(false);
}
