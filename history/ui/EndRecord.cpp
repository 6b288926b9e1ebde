#include "history/ui/EndRecord.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "history/DecryptManager.h"
#include "history/checkeditfilefmt.h"
#include "history/editwrapper.h"
#include "history/ui/DlgTrimProgress.h"
#include "history/ui/ClipItemEX.h"
#include "history/ui/FrmId3Setting.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "history/ui/WorkerThumbnailQThread.h"
#include "uikit/FrameTimeEdit.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/core/RecordHost.h"
#include "hotkeys/HotkeyType.h"
#include "os/DesktopOpener.h"
#include "outreach/DlgRecomend.h"
#include "outreach/RecommendList.h"
#include "settings/ParameterInfo.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QMenu>
#include <QPainter>
#include <QTimeEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

bool EndRecord::s_bPreviewOpen = false;

EndRecord::EndRecord(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("EndRecord");
    setWindowTitle(YkProductInfo::instance()->productName());
    m_pLblFileName = new QLabel(this);
    m_pLblFileName->setObjectName("lblFileName");
    m_pLblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_pLblFileName->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_pLblFileName->setFont(font);
    m_pLblDuration = new QLabel(this);
    m_pLblDuration->setObjectName("lblDuration");
    m_pLblSize = new QLabel(this);
    m_pLblSize->setObjectName("lblSize");
    m_pBtnOpenFolder = new QPushButton(tr("Open Folder"), this);
    m_pBtnOpenFolder->setObjectName("btnOpenFolder");
    m_pBtnRecordAgain = new QPushButton(tr("Record Again"), this);
    m_pBtnRecordAgain->setObjectName("btnRecordAgain");
    m_pBtnRecordAgain->hide();
    m_pBtnRecommend = new QPushButton(tr("Recommended"), this);
    m_pBtnRecommend->setObjectName("btnRecommend");
    // Built from the cached feed; the refresh runs in the background.
    m_pBtnRecommend->setVisible(!RecommendList::instance()->items().isEmpty());
    m_pBtnTrim = new QPushButton(tr("Trim"), this);
    m_pBtnTrim->setObjectName("btnTrim");
    m_pBtnEdit = new QPushButton(tr("Edit"), this);
    m_pBtnEdit->setObjectName("btnEdit");
    auto *pToolMenu = new QMenu(m_pBtnEdit);
    const char *const kToolNames[] = {QT_TR_NOOP("Advanced Trimmer"), QT_TR_NOOP("Video Compressor"),
        QT_TR_NOOP("Media Converter"), QT_TR_NOOP("Sound Extractor"), QT_TR_NOOP("Sound Booster")};
    const int kTools[] = {1, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        QAction *pAction = pToolMenu->addAction(tr(kToolNames[i]));
        pAction->setObjectName(QString("actTool%1").arg(kTools[i]));
        connect(pAction, &QAction::triggered, this, [this, nTool = kTools[i]] { onEditTool(nTool); });
    }
    m_pBtnEdit->setMenu(pToolMenu);
    m_pLstFiles = new HistoryFileListWidget(this);
    m_pLstFiles->setObjectName("lstFiles");
    m_pLstFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pLstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pLstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pLstFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pLstFiles->setParentWindow(this);

    auto *pFacts = new QHBoxLayout;
    pFacts->addWidget(m_pLblDuration);
    pFacts->addSpacing(YkResourceMgr::zoomedPixels(24));
    pFacts->addWidget(m_pLblSize);
    pFacts->addStretch(1);
    auto *pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pBtnOpenFolder);
    pButtons->addWidget(m_pBtnTrim);
    pButtons->addWidget(m_pBtnEdit);
    pButtons->addStretch(1);
    pButtons->addWidget(m_pBtnRecommend);
    pButtons->addWidget(m_pBtnRecordAgain);
    // The chosen recording is previewed above its name.
    m_pPlayer = new VideoPlayer(this);
    m_pPlayer->setObjectName("videoPlayer");
    m_pPlayer->setMinimumHeight(YkResourceMgr::zoomedPixels(160));
    m_pPlayerBar = new PlayerCtrlWdgForClip(this);
    m_pPlayerBar->setPlayer(m_pPlayer);
    connect(m_pPlayer, &VideoPlayer::sigErrorOccur, this, [this](const QString &strError) {
        Log("EndRecord", 1, "preview: %s", qPrintable(strError));
        m_pLblPreviewError->setText(strError);
        m_pLblPreviewError->show();
    });
    m_pLblPreviewError = new QLabel(this);
    m_pLblPreviewError->setObjectName("lblPreviewError");
    m_pLblPreviewError->setWordWrap(true);
    m_pLblPreviewError->hide();
    auto *pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPlayer, 2);
    pLayout->addWidget(m_pPlayerBar);
    pLayout->addWidget(m_pLblPreviewError);
    pLayout->addWidget(m_pLblFileName);
    pLayout->addLayout(pFacts);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(new QLabel(tr("History"), this));
    pLayout->addWidget(m_pLstFiles, 1);
    resize(YkResourceMgr::zoomedPixels(QSize(720, 680)));

    connect(m_pBtnOpenFolder, &QPushButton::clicked, this, &EndRecord::onOpenFolder);
    connect(m_pBtnRecordAgain, &QPushButton::clicked, this, &EndRecord::onRecordAgain);
    connect(m_pBtnTrim, &QPushButton::clicked, this, &EndRecord::onTrim);
    connect(m_pPlayerBar, &PlayerCtrlWdgForClip::sgSaveClicked, this, &EndRecord::onTrimKept);
    connect(m_pBtnRecommend, &QPushButton::clicked, this, &EndRecord::onRecommend);
    connectList();
    DecryptManager *pQueue = DecryptManager::instance();
    connect(pQueue, &DecryptManager::sginsertFileInfo, m_pLstFiles, &HistoryFileListWidget::insertItemBefore);
    connect(pQueue, &DecryptManager::sgSelectFile, this, &EndRecord::onSelectFile);
}

void EndRecord::connectList()
{
    HistoryFileListWidget *pList = m_pLstFiles;
    connect(pList, &QListWidget::currentRowChanged, this, &EndRecord::showRecord);
    connect(pList, &HistoryFileListWidget::request_opt_del, this, [this] { showRecord(m_pLstFiles->currentRow()); });
    // The preview lets go of files about to be removed or renamed.
    const auto release = [this] {
        m_pPlayer->closePlayer();
        m_pPlayerBar->stop();
    };
    connect(pList, &HistoryFileListWidget::sgReleaseCurPlay, this, release);
    connect(pList, &HistoryFileListWidget::requestRename, this, release);
    connect(pList, &HistoryFileListWidget::sgNowPlayCurItem, m_pPlayer, &VideoPlayer::requestPlay);
    connect(pList, &HistoryFileListWidget::requestID3, this, &EndRecord::onRequestID3);
    const std::pair<void (HistoryFileListWidget::*)(const HistoryFileUtils::HistoryFileInfo &), int> tools[] = {
        {&HistoryFileListWidget::request_edit_cut_historylist, 1}, {&HistoryFileListWidget::request_edit_compress, 2},
        {&HistoryFileListWidget::request_edit_videomerge, 3}, {&HistoryFileListWidget::request_edit_cvt, 4},
        {&HistoryFileListWidget::request_edit_Extraction, 5}, {&HistoryFileListWidget::request_edit_voiceenhance, 6}};
    for (const auto &tool : tools) {
        connect(pList, tool.first, this,
            [this, nTool = tool.second](const HistoryFileUtils::HistoryFileInfo &info) { onListToolRequested(nTool, info); });
    }
}

void EndRecord::changeEvent(QEvent *pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::WindowStateChange && windowState() == Qt::WindowMaximized)
        m_pLstFiles->loadMore(12);
}

HistoryFileUtils::HistoryFileInfo EndRecord::recordAt(int nRow) const
{
    const QString strPath = m_pLstFiles->pathOf(m_pLstFiles->item(nRow));
    return strPath.isEmpty() ? HistoryFileUtils::HistoryFileInfo() : HistoryFileUtils::find(strPath);
}

void EndRecord::onListToolRequested(int nTool, const HistoryFileUtils::HistoryFileInfo &info)
{
    if (!info.filePath.isEmpty())
        runEditTool(nTool, info.filePath);
}

// The tag editor runs as a page of its own over the window; a new name it
// reports is given to the file through the list.
void EndRecord::onRequestID3(const QString &strPath)
{
    if (!ParameterInfo::isSupportId3(strPath)) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Not support editing media metadata of this file format now!"));
        return;
    }
    QDialog page(this);
    page.setObjectName("DlgId3Setting");
    page.setWindowTitle(tr("Media Metadata Editor"));
    auto *pLayout = new QVBoxLayout(&page);
    auto *pEditor = new FrmId3Setting(&page);
    pLayout->addWidget(pEditor);
    page.resize(YkResourceMgr::zoomedPixels(QSize(680, 460)));
    QString strNewName;
    connect(pEditor, &FrmId3Setting::sigBack, &page, &QDialog::reject);
    connect(pEditor, &FrmId3Setting::sigCompleted, &page, [&page, &strNewName](const QString &strName) {
        strNewName = strName;
        page.accept();
    });
    pEditor->initFileInfo(strPath);
    m_pPlayer->closePlayer();
    if (page.exec() != QDialog::Accepted)
        return;
    if (!strNewName.isEmpty())
        m_pLstFiles->renameFile(strPath, strNewName);
    showRecord(m_pLstFiles->currentRow());
}

EndRecord::~EndRecord()
{
    s_bPreviewOpen = false;
    WorkerThumbnailQThread::resetCounter();
    RecommendList::release();
}

// The popup opens above the button, its bottom-right corner at the button's
// top-right one.
void EndRecord::onRecommend()
{
    DlgRecomend popup(this);
    popup.setShowPos(m_pBtnRecommend->mapToGlobal(QPoint(m_pBtnRecommend->width(), 0)));
    popup.exec();
}

void EndRecord::centreIn(const QRect &rcArea)
{
    // Whole within the area, its title bar included, also where the zoomed
    // size asked for is larger than the screen.
    const QSize szFrame = frameGeometry().size() - size();
    const QSize szMax = rcArea.size() - szFrame.expandedTo(QSize(0, YkResourceMgr::zoomedPixels(32)));
    resize(size().boundedTo(szMax).expandedTo(minimumSizeHint()));
    QRect rc(QPoint(), size());
    rc.moveCenter(rcArea.center());
    move(rc.topLeft());
}

void EndRecord::showAndActivate()
{
    showNormal();
    raise();
    activateWindow();
}

void EndRecord::initHistory()
{
    m_pLstFiles->reloadFirstPage();
    showRecord(m_pLstFiles->currentRow());
}

void EndRecord::setRecordAgainVisible(bool bVisible)
{
    m_pBtnRecordAgain->setVisible(bVisible);
}

void EndRecord::addHistoryFile(const HistoryFileUtils::HistoryFileInfo &)
{
    initHistory();
}

void EndRecord::onSnapedShow()
{
    showAndActivate();
}

void EndRecord::closePreview()
{
    m_pPlayer->closePlayer();
    s_bPreviewOpen = false;
    reject();
}

QString EndRecord::durationText(const QString &strMicroseconds)
{
    bool bOk = false;
    strMicroseconds.toLongLong(&bOk);
    return bOk ? HistoryFileListItemWidget::durationText(strMicroseconds) : QString();
}

QString EndRecord::sizeText(const HistoryFileUtils::HistoryFileInfo &info)
{
    const QFileInfo file(info.filePath);
    if (!file.exists())
        return info.size;
    const double dBytes = double(file.size());
    if (dBytes >= 1024.0 * 1024 * 1024)
        return QString::number(dBytes / (1024.0 * 1024 * 1024), 'f', 2) + " GB";
    if (dBytes >= 1024.0 * 1024)
        return QString::number(dBytes / (1024.0 * 1024), 'f', 2) + " MB";
    return QString::number(dBytes / 1024.0, 'f', 2) + " KB";
}

void EndRecord::showRecord(int nRow)
{
    const HistoryFileUtils::HistoryFileInfo info = recordAt(nRow);
    const bool bHas = !info.filePath.isEmpty();
    m_pLblFileName->setText(bHas ? info.fileName : tr("No recordings yet"));
    m_pLblFileName->setToolTip(info.filePath);
    const QString strDuration = durationText(info.duration);
    m_pLblDuration->setText(strDuration.isEmpty() ? QString() : tr("Duration: %1").arg(strDuration));
    m_pLblSize->setText(bHas ? tr("Size: %1").arg(sizeText(info)) : QString());
    m_pBtnOpenFolder->setEnabled(bHas && QFileInfo::exists(info.filePath));
    m_pBtnTrim->setEnabled(bHas && info.type != 0 && QFileInfo(info.filePath).isFile());
    m_pBtnEdit->setEnabled(bHas && QFileInfo(info.filePath).isFile());
    previewRecord(bHas ? info : HistoryFileUtils::HistoryFileInfo());
}

void EndRecord::previewRecord(const HistoryFileUtils::HistoryFileInfo &info)
{
    m_pPlayer->closePlayer();
    m_pPlayerBar->stop();
    m_pLblPreviewError->hide();
    if (!QFileInfo(info.filePath).isFile()) {
        m_pPlayerBar->resetClip();
        return;
    }
    m_pPlayerBar->setPictureMode(info.type == 0);
    m_pPlayer->open(m_pPlayer->winId(), info.type, info.filePath, info.duration.toLongLong(), false);
    m_pPlayerBar->resetClip();
}

QString EndRecord::sliceOutputPath(const QString &strSource)
{
    const QFileInfo source(strSource);
    const QString strBase = source.path() + "/" + source.completeBaseName() + "_Slice";
    QString strPath = strBase + "." + source.suffix();
    for (int n = 1; QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink(); ++n)
        strPath = QString("%1(%2).%3").arg(strBase).arg(n).arg(source.suffix());
    return strPath;
}

// The kept range is typed in (or marked on the preview's bar: onTrimKept);
// a range that keeps the whole file is refused.
void EndRecord::onTrim()
{
    const HistoryFileUtils::HistoryFileInfo info = recordAt(m_pLstFiles->currentRow());
    if (info.filePath.isEmpty())
        return;
    const qint64 nLength = qMax<qint64>(0, info.duration.toLongLong());
    QDialog ask(this);
    ask.setObjectName("DlgTrimRange");
    ask.setWindowTitle(tr("Trim"));
    auto *pForm = new QFormLayout(&ask);
    auto *pStart = new QTimeEdit(QTime(0, 0), &ask);
    pStart->setObjectName("timeStart");
    pStart->setDisplayFormat("HH:mm:ss");
    auto *pEnd = new QTimeEdit(QTime(0, 0).addSecs(int(qMin<qint64>(nLength / 1000000, 86399))), &ask);
    pEnd->setObjectName("timeEnd");
    pEnd->setDisplayFormat("HH:mm:ss");
    pForm->addRow(tr("Start:"), pStart);
    pForm->addRow(tr("End:"), pEnd);
    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    pForm->addRow(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    startTrim(info, qint64(QTime(0, 0).secsTo(pStart->time())) * 1000000,
        qint64(QTime(0, 0).secsTo(pEnd->time())) * 1000000);
}

// The preview bar's "Trim": the part its bar marks is kept.
void EndRecord::onTrimKept()
{
    const HistoryFileUtils::HistoryFileInfo info = recordAt(m_pLstFiles->currentRow());
    ClipItemEX *pClip = m_pPlayerBar->currentClip();
    if (info.filePath.isEmpty() || !pClip)
        return;
    startTrim(info, FrameTimeEdit::framesToUs(pClip->lower()),
        FrameTimeEdit::framesToUs(pClip->upper()));
}

void EndRecord::startTrim(const HistoryFileUtils::HistoryFileInfo &info, qint64 nStartUs, qint64 nEndUs)
{
    const qint64 nLength = qMax<qint64>(0, info.duration.toLongLong());
    TrimJobInfo job;
    job.source = info.filePath;
    job.output = sliceOutputPath(info.filePath);
    job.start = nStartUs;
    job.end = nEndUs >= nLength ? 0 : nEndUs;
    job.length = (job.end ? job.end : nLength) - job.start;
    if ((job.start == 0 && job.end == 0) || job.length <= 0) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(), tr("Please choose the part to keep."));
        return;
    }
    DlgTrimProgress progress(this);
    DecryptManager::instance()->startJob(job);
    progress.exec();
}

void EndRecord::onEditTool(int nTool)
{
    const QString strPath = recordAt(m_pLstFiles->currentRow()).filePath;
    if (!strPath.isEmpty())
        runEditTool(nTool, strPath);
}

void EndRecord::runEditTool(int nTool, const QString &strPath)
{
    if (!editwrapper::canEdit()) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Sorry, your current computer system doesn't support editing."));
        return;
    }
    if (!checkeditfilefmt(nTool, strPath)) {
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("This file cannot be edited with this tool."));
        return;
    }
    EditDlgParam param;
    param.file = strPath;
    param.outDir = RecordHost::instance()->videoFolder();
    param.parent = this;
    editwrapper::getDlgByType(nTool, param);
}

void EndRecord::onSelectFile(const QString &strPath)
{
    m_pLstFiles->selectFile(strPath);
}

void EndRecord::onOpenFolder()
{
    const QString strPath = recordAt(m_pLstFiles->currentRow()).filePath;
    if (strPath.isEmpty())
        return;
    if (DesktopOpener::instance()->showInFolder(strPath))
        return;
    Log("EndRecord", 1, "the folder of a recording could not be opened");
    // Without a file manager the click would otherwise do nothing at all.
    YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
        tr("The folder could not be opened: no file manager was found to show it.\n\n"
           "The recording is saved in:\n%1")
            .arg(QDir::toNativeSeparators(QFileInfo(strPath).absolutePath())));
}

// The start/stop hotkey's road: the main window starts the recording with
// every check of a new one, once this window has gone (its finish is queued
// before the hotkey).
void EndRecord::onRecordAgain()
{
    m_pBtnRecordAgain->hide();
    closePreview();
    ParameterInfo::instance()->restoreRegionModes();
    emit HotkeyManage::instance()->hotkeyPressEvent(HotKeyStop);
}
