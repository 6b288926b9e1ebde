#include "history/ui/HistoryFileListWidget.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "history/checkeditfilefmt.h"
#include "history/ui/DlgDeleteFile.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "os/Trash.h"
#include "outreach/DlgRecordShare.h"
#include "preferences/OptionMenuManage.h"
#include "recording/core/RecordHost.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

namespace {
const int kTypeRole = Qt::UserRole + 1;
// The whole record, for the row widget made when the row comes into view.
const int kRecordRole = Qt::UserRole + 2;
// Rows above and below the shown ones that get their widget ahead of a scroll.
const int kRowMargin = 4;
const int kRowHeight = 62;
// Usage events of the menu; the program's statistics front decides what each
// one sends.
const int kEventPlay = 0x7203;
const int kEventRename = 0x7204;
const int kEventOpenFolder = 0x7205;
const int kEventShare = 0x7206;

void sendUsageEvent(int nId)
{
    RecordHost::instance()->sendEventById(nId);
}
// How long one turn goes on making row widgets.
const int kRowsTurnMs = 6;
// How long loading many rows goes without painting. The turn that ends the
// loading goes on to hide rows, fill the view and choose a row: with longer
// slices a type filter held the window over 30 ms on quiet CPUs.
const int kPaintEveryMs = 10;
// Rows put in the list with one insertion while loading.
const int kRowsAtOnce = 250;
const int kMaxNameLength = 64;

bool samePath(const QString &strA, const QString &strB)
{
    return YkFileUtils::makeOSLikePath(strA) == YkFileUtils::makeOSLikePath(strB);
}

// Drawn only when the skin names no picture: a dark card with a play mark for
// videos, a note for sound.
QPixmap drawnThumb(const QSize &szFrame, bool bVideo)
{
    QPixmap pixmap(szFrame.isValid() && !szFrame.isEmpty() ? szFrame : YkResourceMgr::zoomedPixels(QSize(96, 54)));
    pixmap.fill(QColor(0x3a, 0x3f, 0x47));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xdc, 0xe2));
    const QPointF c(pixmap.width() / 2.0, pixmap.height() / 2.0);
    const qreal r = pixmap.height() / 5.0;
    if (!bVideo) {
        painter.drawEllipse(QPointF(c.x() - r / 2, c.y() + r), r / 1.6, r / 2.2);
        painter.drawRect(QRectF(c.x() - r / 2 + r / 1.6 - 2, c.y() - 1.6 * r, 2.5, 2.6 * r));
    } else {
        const QPointF triangle[3] = {{c.x() - r / 1.4, c.y() - r}, {c.x() - r / 1.4, c.y() + r}, {c.x() + r, c.y()}};
        painter.drawPolygon(triangle, 3);
    }
    return pixmap;
}

QPixmap thumbFrom(const QString &strPath, const QSize &szFrame, bool bVideo)
{
    const QPixmap pixmap(strPath);
    if (pixmap.isNull())
        return drawnThumb(szFrame, bVideo);
    return pixmap.scaled(szFrame, Qt::KeepAspectRatio, Qt::FastTransformation);
}

bool deleteLocalFile()
{
    return YkSettings::instance()->applicationParam("DeleteLocalFile", false).toBool();
}
} // namespace

HistoryFileListWidget::HistoryFileListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    // Every row has the same height: the view need not ask each row again
    // when another is added (thousands of records under a type filter).
    setUniformItemSizes(true);
    verticalScrollBar()->installEventFilter(this);
    // The scroll bar shown for good above is styled at once, before the
    // window names the list: the skin's rules for "lstFiles" reach it only
    // when it is styled again under the name.
    connect(this, &QObject::objectNameChanged, this, [this] {
        for (QScrollBar *pBar : {verticalScrollBar(), horizontalScrollBar()}) {
            style()->unpolish(pBar);
            style()->polish(pBar);
        }
    });
    // A row widget costs milliseconds: only the rows in view (and a few
    // around them) get one, the others when they are scrolled into view.
    m_pFillTimer = new QTimer(this);
    m_pFillTimer->setSingleShot(true);
    m_pFillTimer->setInterval(0);
    connect(m_pFillTimer, &QTimer::timeout, this, &HistoryFileListWidget::fillVisibleRows);
    m_pMarginTimer = new QTimer(this);
    m_pMarginTimer->setSingleShot(true);
    m_pMarginTimer->setInterval(0);
    connect(m_pMarginTimer, &QTimer::timeout, this, [this] { fillRows(kRowMargin); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryFileListWidget::fillVisibleRows);
    connect(model(), &QAbstractItemModel::rowsInserted, m_pFillTimer, QOverload<>::of(&QTimer::start));
    connect(model(), &QAbstractItemModel::rowsRemoved, m_pFillTimer, QOverload<>::of(&QTimer::start));
    buildMenu();
    connectSelection(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &HistoryFileListWidget::onItemDoubleClicked);
}

HistoryFileListWidget::~HistoryFileListWidget()
{
    m_bClosing = true;
}

QAction *HistoryFileListWidget::addMenuAction(const char *pszText, const char *pszName)
{
    QAction *pAction = m_pMenu->addAction(tr(pszText));
    pAction->setObjectName(QString::fromLatin1(pszName));
    return pAction;
}

void HistoryFileListWidget::buildMenu()
{
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("menuHistoryList");
    m_pActPlay = addMenuAction(QT_TR_NOOP("Play"), "actPlay");
    m_pMenu->addSeparator();
    m_pActTrimmer = addMenuAction(QT_TR_NOOP("Advanced Trimmer"), "actTrimmer");
    m_pActCompressor = addMenuAction(QT_TR_NOOP("Video Compressor"), "actCompressor");
    m_pActConverter = addMenuAction(QT_TR_NOOP("Media Converter"), "actConverter");
    m_pActMerger = addMenuAction(QT_TR_NOOP("File Merger"), "actMerger");
    m_pActExtractor = addMenuAction(QT_TR_NOOP("Sound Extractor"), "actExtractor");
    m_pActBooster = addMenuAction(QT_TR_NOOP("Sound Booster"), "actBooster");
    m_pActMetadata = addMenuAction(QT_TR_NOOP("Media Metadata Editor"), "actMetadata");
    m_pMenu->addSeparator();
    m_pActRename = addMenuAction(QT_TR_NOOP("Rename"), "actRename");
    m_pActOpenFolder = addMenuAction(QT_TR_NOOP("Open folder"), "actOpenFolder");
    m_pActShare = addMenuAction(QT_TR_NOOP("Share"), "actShare");
    m_pActDelete = addMenuAction(QT_TR_NOOP("Delete"), "actDelete");
    connect(m_pMenu, &QMenu::aboutToShow, this, &HistoryFileListWidget::updateMenuState);
    connect(m_pActPlay, &QAction::triggered, this, &HistoryFileListWidget::onPlay);
    connect(m_pActTrimmer, &QAction::triggered, this, [this] { emitToolSignal(1); });
    connect(m_pActCompressor, &QAction::triggered, this, [this] { emitToolSignal(2); });
    connect(m_pActConverter, &QAction::triggered, this, [this] { emitToolSignal(4); });
    connect(m_pActExtractor, &QAction::triggered, this, [this] { emitToolSignal(5); });
    connect(m_pActBooster, &QAction::triggered, this, [this] { emitToolSignal(6); });
    connect(m_pActMerger, &QAction::triggered, this, &HistoryFileListWidget::onMerge);
    connect(m_pActMetadata, &QAction::triggered, this, &HistoryFileListWidget::onMetadata);
    connect(m_pActRename, &QAction::triggered, this, &HistoryFileListWidget::onRequestRename);
    connect(m_pActOpenFolder, &QAction::triggered, this, &HistoryFileListWidget::onOpenFolder);
    connect(m_pActShare, &QAction::triggered, this, &HistoryFileListWidget::onShare);
    connect(m_pActDelete, &QAction::triggered, this, &HistoryFileListWidget::onRemoveRequested);
}

void HistoryFileListWidget::connectSelection(bool bConnect)
{
    if (bConnect)
        connect(this, &QListWidget::itemSelectionChanged, this, &HistoryFileListWidget::onItemSelectionChanged,
            Qt::UniqueConnection);
    else
        disconnect(this, &QListWidget::itemSelectionChanged, this, &HistoryFileListWidget::onItemSelectionChanged);
}

// --- loading ---

void HistoryFileListWidget::scheduleReload()
{
    QTimer::singleShot(1, this, &HistoryFileListWidget::reloadFirstPage);
}

void HistoryFileListWidget::reloadFirstPage()
{
    emit sigUpdateStateChange(true);
    if (!m_bClosing) {
        ++m_nFill; // a loading under way (waiting in its event loop) stops
        connectSelection(false);
        clear();
        m_lstSelected.clear();
        connectSelection(true);
        const QList<HistoryFileUtils::HistoryFileInfo> lstRecords = HistoryFileUtils::loadAll();
        insertRecords(0, lstRecords, 0, qMin(kFirstPage, lstRecords.size()), true);
        fillVisibleRows();
    }
    emit sigUpdateStateChange(false);
    // Under a type filter the first page may hold few rows of that type (or
    // none): the list then holds them all, as its counter counts them.
    const QPointer<HistoryFileListWidget> pSelf(this);
    if (m_nTypeFilter != kAllTypes)
        loadMore(-1);
    if (pSelf && !m_bClosing && firstShownRow() >= 0)
        setCurrentRow(firstShownRow());
}

void HistoryFileListWidget::loadMore(int nCount)
{
    emit sigUpdateStateChange(true);
    if (m_bClosing)
        return;
    if (m_nTypeFilter != kAllTypes)
        nCount = -1; // a filtered list holds every record of its type
    const QList<HistoryFileUtils::HistoryFileInfo> lstRecords = HistoryFileUtils::loadAll();
    const int nLoaded = count();
    if (nLoaded < lstRecords.size()) {
        const int nEnd = nCount < 0 ? lstRecords.size() : qMin(lstRecords.size(), nLoaded + nCount);
        QPointer<HistoryFileListWidget> pSelf(this);
        const int nFill = m_nFill;
        QElapsedTimer sincePaint;
        sincePaint.start();
        for (int i = nLoaded; i < nEnd; i += kRowsAtOnce) {
            // Paints now and then between the batches; a close meanwhile
            // stops the loading.
            if (sincePaint.elapsed() >= kPaintEveryMs) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sincePaint.restart();
                // Closed, or filled anew meanwhile (its rows are not these).
                if (!pSelf || m_bClosing || m_nFill != nFill)
                    return;
            }
            insertRecords(count(), lstRecords, i, qMin(nEnd, i + kRowsAtOnce), true);
        }
        fillVisibleRows();
    }
    emit sigUpdateStateChange(false);
}

void HistoryFileListWidget::prependItem(const HistoryFileUtils::HistoryFileInfo &info)
{
    insertRecords(0, {info}, 0, 1, true);
    fillVisibleRows();
}

void HistoryFileListWidget::insertItemBefore(const QString &strIndexPath, const QString &strNewPath)
{
    const int nRow = rowOfPath(strIndexPath);
    insertRecords(nRow < 0 ? count() : nRow, {HistoryFileUtils::find(strNewPath)}, 0, 1, false);
    fillVisibleRows();
}

// One insertion for the lot: a view told of each row alone lays every row
// out again each time (thousands of records under a type filter).
void HistoryFileListWidget::insertRecords(int nRow, const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords,
    int nFrom, int nTo, bool bSelectAllTick)
{
    if (m_bClosing || nTo <= nFrom || !model()->insertRows(nRow, nTo - nFrom))
        return;
    const QSize szRow(0, YkResourceMgr::zoomedPixels(kRowHeight));
    QItemSelection ticked;
    QList<QListWidgetItem *> lstTicked;
    for (int i = nFrom; i < nTo; ++i) {
        const HistoryFileUtils::HistoryFileInfo &info = lstRecords.at(i);
        const QModelIndex index = model()->index(nRow + i - nFrom, 0);
        const QMap<int, QVariant> roles{{Qt::UserRole, info.filePath}, {kTypeRole, info.type},
            {kRecordRole, QVariant::fromValue(info)}, {Qt::SizeHintRole, szRow}};
        model()->setItemData(index, roles);
        if (hiddenByFilter(info.type)) {
            setRowHidden(index.row(), true);
        } else if (bSelectAllTick && m_bSelectAll) {
            // Its tick follows when its widget is made.
            ticked.select(index, index);
            lstTicked << item(index.row());
        }
    }
    if (ticked.isEmpty())
        return;
    connectSelection(false);
    selectionModel()->select(ticked, QItemSelectionModel::Select);
    connectSelection(true);
    m_lstSelected << lstTicked;
}

bool HistoryFileListWidget::hiddenByFilter(int nType) const
{
    return m_nTypeFilter != kAllTypes && nType != m_nTypeFilter;
}

bool HistoryFileListWidget::hiddenByFilter(const QListWidgetItem *pItem) const
{
    return hiddenByFilter(pItem->data(kTypeRole).toInt());
}

void HistoryFileListWidget::fillVisibleRows()
{
    // The rows in view first; those around them in a turn of their own, so
    // that a jump of the scroll bar never makes both at once.
    fillRows(0);
    if (!m_bClosing)
        m_pMarginTimer->start();
}

void HistoryFileListWidget::fillRows(int nMargin)
{
    if (m_bClosing || count() == 0)
        return;
    const int nRowHeight = qMax(1, YkResourceMgr::zoomedPixels(kRowHeight));
    const int nWanted = viewport()->height() / nRowHeight + 1 + 2 * nMargin;
    QListWidgetItem *pTop = itemAt(QPoint(viewport()->width() / 2, 1));
    int nFirst = pTop ? row(pTop) : 0;
    for (int nBack = 0; nFirst > 0 && nBack < nMargin;) {
        --nFirst;
        nBack += hiddenByFilter(item(nFirst)) ? 0 : 1;
    }
    int nShown = 0;
    int nLast = nFirst;
    QElapsedTimer spent;
    spent.start();
    for (int i = nFirst; i < count() && nShown < nWanted; ++i) {
        QListWidgetItem *pItem = item(i);
        if (hiddenByFilter(pItem))
            continue;
        ++nShown;
        nLast = i;
        if (itemWidget(pItem))
            continue;
        // A styled row widget takes a few milliseconds, more on a busy
        // machine: the rest come in the next turns, so that no turn holds
        // the window long (a first page is a dozen of them).
        if (spent.elapsed() >= kRowsTurnMs) {
            (nMargin > 0 ? m_pMarginTimer : m_pFillTimer)->start();
            return;
        }
        makeRowWidget(pItem);
    }
    if (nMargin > 0)
        dropRowsAwayFrom(nFirst, nLast, nWanted);
}

// A row widget and its thumbnail are kept only near the view: a scroll
// through thousands of records would otherwise keep one for each.
void HistoryFileListWidget::dropRowsAwayFrom(int nFirst, int nLast, int nSlack)
{
    QList<QPersistentModelIndex> lstKept;
    for (const QPersistentModelIndex &index : qAsConst(m_lstWithWidget)) {
        if (!index.isValid())
            continue;
        QListWidgetItem *pItem = item(index.row());
        if (index.row() >= nFirst - nSlack && index.row() <= nLast + nSlack && itemWidget(pItem))
            lstKept << index;
        else
            removeItemWidget(pItem);
    }
    m_lstWithWidget = lstKept;
}

void HistoryFileListWidget::makeRowWidget(QListWidgetItem *pItem)
{
    HistoryFileListItemWidget *pRow = createItemWidget(pItem, recordOf(pItem));
    pRow->setChecked(pItem->isSelected());
    m_lstWithWidget << QPersistentModelIndex(indexFromItem(pItem));
}

HistoryFileUtils::HistoryFileInfo HistoryFileListWidget::recordOf(const QListWidgetItem *pItem)
{
    return pItem ? pItem->data(kRecordRole).value<HistoryFileUtils::HistoryFileInfo>()
                 : HistoryFileUtils::HistoryFileInfo();
}

HistoryFileListItemWidget *HistoryFileListWidget::createItemWidget(
    QListWidgetItem *pItem, const HistoryFileUtils::HistoryFileInfo &info)
{
    auto *pRow = new HistoryFileListItemWidget(this, pItem);
    // In its place before it is styled: a styled widget moved is styled
    // anew (a row is a dozen styled widgets).
    setItemWidget(pItem, pRow);
    if (!m_bThumbsMade)
        makeDefaultThumbs(pRow->thumbFrameSize());
    pRow->setInfo(info, defaultThumb(info.type));
    pRow->setWidth(viewport()->width());
    connect(pRow, &HistoryFileListItemWidget::requestOpen, this, [this, pItem] {
        setCurrentItem(pItem);
        onOpenFolder();
    });
    connect(pRow, &HistoryFileListItemWidget::widgetPressed, this,
        [this](QListWidgetItem *pPressed) { setCurrentItem(pPressed); });
    connect(pRow, &HistoryFileListItemWidget::sigItemChecked, this,
        [](QListWidgetItem *pChecked, bool bTicked) { pChecked->setSelected(bTicked); });
    connect(this, &HistoryFileListWidget::wid, pRow, &HistoryFileListItemWidget::setWidth);
    return pRow;
}

void HistoryFileListWidget::makeDefaultThumbs(const QSize &szFrame)
{
    // The skin names the pictures in its style sheet: a list filled before
    // it is shown would otherwise take the drawn ones for good.
    ensurePolished();
    m_pixVideoThumb = thumbFrom(m_strDefaultVideoThumb, szFrame, true);
    m_pixAudioThumb = thumbFrom(m_strDefaultAudioThumb, szFrame, false);
    m_bThumbsMade = true;
}

QPixmap HistoryFileListWidget::defaultThumb(int nType) const
{
    return nType == 1 ? m_pixVideoThumb : m_pixAudioThumb;
}

bool HistoryFileListWidget::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == verticalScrollBar()
        && (pEvent->type() == QEvent::MouseMove || pEvent->type() == QEvent::Wheel)
        && verticalScrollBar()->value() == verticalScrollBar()->maximum())
        loadMore(kScrollPage);
    return QListWidget::eventFilter(pWatched, pEvent);
}

void HistoryFileListWidget::resizeEvent(QResizeEvent *pEvent)
{
    emit wid(viewport()->width());
    QListWidget::resizeEvent(pEvent);
    emit wid(viewport()->width());
    // A taller list shows rows that have no widget yet.
    m_pFillTimer->start();
}

void HistoryFileListWidget::showEvent(QShowEvent *pEvent)
{
    QListWidget::showEvent(pEvent);
    m_pFillTimer->start();
}

void HistoryFileListWidget::closeEvent(QCloseEvent *pEvent)
{
    m_bClosing = true;
    QListWidget::closeEvent(pEvent);
}

// --- filter and selection ---

void HistoryFileListWidget::setTypeFilter(int nType)
{
    // The filter first: a filling anew meanwhile (the loading runs the
    // event loop) then loads every row of the type too.
    const int nOldFilter = m_nTypeFilter;
    m_nTypeFilter = nType;
    const QPointer<HistoryFileListWidget> pSelf(this);
    const int nOldCount = count();
    const int nFill = m_nFill;
    loadMore(-1);
    if (!pSelf || m_bClosing)
        return;
    // Rows loaded just now (or all of them, filled anew meanwhile) came in
    // under the new filter. A row is told only when it changes: the view's
    // look-up of a hidden row walks all of them.
    for (int i = 0; m_nFill == nFill && i < qMin(nOldCount, count()); ++i) {
        const int nRowType = item(i)->data(kTypeRole).toInt();
        const bool bWasHidden = nOldFilter != kAllTypes && nRowType != nOldFilter;
        if (bWasHidden != hiddenByFilter(nRowType))
            setRowHidden(i, !bWasHidden);
    }
    fillVisibleRows();
    // Once the view has laid the remaining rows out again.
    m_pFillTimer->start();
}

void HistoryFileListWidget::selectFirstOfType()
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *pItem = item(i);
        if (m_nTypeFilter == kAllTypes || pItem->data(kTypeRole).toInt() == m_nTypeFilter) {
            setCurrentItem(pItem, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    clearSelection();
}

int HistoryFileListWidget::visibleCount() const
{
    int nVisible = 0;
    for (int i = 0; i < count(); ++i)
        nVisible += hiddenByFilter(item(i)) ? 0 : 1;
    return nVisible;
}

void HistoryFileListWidget::setSelectAll(bool bOn, bool bApply)
{
    m_bSelectAll = bOn;
    if (!bApply)
        return;
    // Rows the type filter hides are not chosen with the others. One
    // selection change for the lot: thousands of single ones would each
    // walk the whole selection again.
    QItemSelection selection;
    for (int i = 0; bOn && i < count(); ++i) {
        if (hiddenByFilter(item(i)))
            continue;
        int nLast = i;
        while (nLast + 1 < count() && !hiddenByFilter(item(nLast + 1)))
            ++nLast;
        selection.select(model()->index(i, 0), model()->index(nLast, 0));
        i = nLast;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool HistoryFileListWidget::canMerge(const QList<QListWidgetItem *> &lstItems) const
{
    if (lstItems.isEmpty())
        return false;
    for (QListWidgetItem *pItem : lstItems) {
        if (isMissing(pItem) || !acceptedBy(pItem, 3))
            return false;
    }
    return true;
}

// A row away from the view has no widget: its answer comes from its file.
bool HistoryFileListWidget::isMissing(QListWidgetItem *pItem) const
{
    HistoryFileListItemWidget *pRow = rowOf(pItem);
    return pRow ? pRow->isMissing() : !QFileInfo::exists(pathOf(pItem));
}

bool HistoryFileListWidget::acceptedBy(QListWidgetItem *pItem, int nTool) const
{
    // Asked when a menu opens rather than for every row made: it looks at
    // the file.
    return checkeditfilefmt(nTool, pathOf(pItem));
}

void HistoryFileListWidget::onItemSelectionChanged()
{
    for (QListWidgetItem *pItem : qAsConst(m_lstSelected)) {
        if (HistoryFileListItemWidget *pRow = rowOf(pItem))
            pRow->setChecked(false);
    }
    m_lstSelected = selectedItems();
    for (QListWidgetItem *pItem : qAsConst(m_lstSelected)) {
        if (HistoryFileListItemWidget *pRow = rowOf(pItem))
            pRow->setChecked(true);
    }
    emit sigSelectionChanged();
}

void HistoryFileListWidget::selectOnlyCurrent()
{
    setCurrentItem(currentItem(), QItemSelectionModel::ClearAndSelect);
}

// The first row shown; a row hidden by the filter is never chosen.
void HistoryFileListWidget::selectRowZero()
{
    const int nRow = firstShownRow();
    if (nRow >= 0)
        setCurrentRow(nRow, QItemSelectionModel::ClearAndSelect);
    else
        clearSelection();
}

int HistoryFileListWidget::firstShownRow() const
{
    for (int i = 0; i < count(); ++i) {
        if (!hiddenByFilter(item(i)))
            return i;
    }
    return -1;
}

void HistoryFileListWidget::selectFile(const QString &strPath)
{
    if (m_bClosing)
        return;
    if (QListWidgetItem *pItem = itemOfPath(strPath))
        setCurrentItem(pItem, QItemSelectionModel::ClearAndSelect);
}

void HistoryFileListWidget::refreshItem(const QString &strPath)
{
    QListWidgetItem *pItem = itemOfPath(strPath);
    if (!pItem)
        return;
    const HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::find(strPath);
    pItem->setData(kRecordRole, QVariant::fromValue(info));
    if (HistoryFileListItemWidget *pRow = rowOf(pItem))
        pRow->setInfo(info, defaultThumb(info.type));
}

// --- lookup ---

QString HistoryFileListWidget::pathOf(const QListWidgetItem *pItem) const
{
    return pItem ? pItem->data(Qt::UserRole).toString() : QString();
}

QString HistoryFileListWidget::currentPath() const
{
    return pathOf(currentItem());
}

HistoryFileListItemWidget *HistoryFileListWidget::rowOf(QListWidgetItem *pItem) const
{
    return pItem ? qobject_cast<HistoryFileListItemWidget *>(itemWidget(pItem)) : nullptr;
}

HistoryFileListItemWidget *HistoryFileListWidget::ensureRow(QListWidgetItem *pItem)
{
    if (pItem && !itemWidget(pItem))
        makeRowWidget(pItem);
    return rowOf(pItem);
}

int HistoryFileListWidget::rowOfPath(const QString &strPath) const
{
    for (int i = 0; i < count(); ++i) {
        if (samePath(pathOf(item(i)), strPath))
            return i;
    }
    return -1;
}

QListWidgetItem *HistoryFileListWidget::itemOfPath(const QString &strPath) const
{
    const int nRow = rowOfPath(strPath);
    return nRow < 0 ? nullptr : item(nRow);
}

// --- context menu ---

void HistoryFileListWidget::contextMenuEvent(QContextMenuEvent *pEvent)
{
    m_pMenu->popup(pEvent->globalPos());
}

void HistoryFileListWidget::updateMenuState()
{
    for (QAction *pAction : m_pMenu->actions())
        pAction->setEnabled(true);
    QListWidgetItem *pItem = itemAt(viewport()->mapFromGlobal(QCursor::pos()));
    const bool bHas = pItem != nullptr;
    const bool bUsable = bHas && QFileInfo::exists(pathOf(pItem));
    m_pActDelete->setEnabled(bHas);
    m_pActMetadata->setEnabled(bHas);
    for (QAction *pAction : {m_pActPlay, m_pActRename, m_pActOpenFolder, m_pActShare})
        pAction->setEnabled(bUsable);
    m_pActTrimmer->setEnabled(bUsable && acceptedBy(pItem, 1));
    m_pActCompressor->setEnabled(bUsable && acceptedBy(pItem, 2));
    m_pActConverter->setEnabled(bUsable && acceptedBy(pItem, 4));
    m_pActExtractor->setEnabled(bUsable && acceptedBy(pItem, 4));
    m_pActBooster->setEnabled(bUsable && acceptedBy(pItem, 6));
    m_pActMerger->setEnabled(canMerge(selectedItems()));
    if (selectedItems().size() > 1) {
        for (QAction *pAction : {m_pActPlay, m_pActMetadata, m_pActRename, m_pActOpenFolder, m_pActTrimmer,
                 m_pActCompressor, m_pActConverter, m_pActExtractor, m_pActBooster})
            pAction->setEnabled(false);
        m_pActDelete->setEnabled(true);
        m_pActShare->setEnabled(true);
    }
}

bool HistoryFileListWidget::checkCurrentFileExists()
{
    QListWidgetItem *pItem = currentItem();
    if (!pItem)
        return false;
    const QString strPath = pathOf(pItem);
    if (QFileInfo::exists(strPath))
        return true;
    const QMessageBox::StandardButton answer = YkMessageBox::warning(m_pParentWindow ? m_pParentWindow.data() : this,
        YkProductInfo::instance()->productName(),
        tr("The local file has been deleted or moved. Do you want to remove it from the recording history?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel, false);
    if (answer != QMessageBox::Yes)
        return false;
    HistoryFileUtils::remove(strPath);
    takeItem(pItem);
    emit request_opt_del();
    loadMore(1);
    selectRowZero();
    return false;
}

void HistoryFileListWidget::takeItem(QListWidgetItem *pItem)
{
    m_lstSelected.removeAll(pItem);
    delete QListWidget::takeItem(row(pItem));
}

void HistoryFileListWidget::emitToolSignal(int nTool)
{
    if (!checkCurrentFileExists() || selectedItems().isEmpty())
        return;
    selectOnlyCurrent();
    const HistoryFileUtils::HistoryFileInfo info = HistoryFileUtils::find(currentPath());
    switch (nTool) {
    case 1: emit request_edit_cut_historylist(info); break;
    case 2: emit request_edit_compress(info); break;
    case 4: emit request_edit_cvt(info); break;
    case 5: emit request_edit_Extraction(info); break;
    case 6: emit request_edit_voiceenhance(info); break;
    default: break;
    }
}

void HistoryFileListWidget::onMerge()
{
    if (!checkCurrentFileExists() || selectedItems().isEmpty())
        return;
    emit request_edit_videomerge(HistoryFileUtils::find(currentPath()));
}

void HistoryFileListWidget::onItemDoubleClicked()
{
    if (checkCurrentFileExists() && !selectedItems().isEmpty())
        emit sgNowPlayCurItem();
}

void HistoryFileListWidget::onPlay()
{
    sendUsageEvent(kEventPlay);
    if (!checkCurrentFileExists() || selectedItems().isEmpty())
        return;
    selectOnlyCurrent();
    OptionMenuManage::openFolder(currentPath(), false);
}

void HistoryFileListWidget::onOpenFolder()
{
    sendUsageEvent(kEventOpenFolder);
    if (!checkCurrentFileExists())
        return;
    selectOnlyCurrent();
    OptionMenuManage::showInExplorer(currentPath(), true, true);
}

void HistoryFileListWidget::onShare()
{
    sendUsageEvent(kEventShare);
    DlgRecordShare share(this);
    share.exec();
}

void HistoryFileListWidget::onMetadata()
{
    if (!checkCurrentFileExists() || selectedItems().isEmpty())
        return;
    selectOnlyCurrent();
    emit requestID3(currentPath());
}

// --- rename ---

QString HistoryFileListWidget::cleanFileName(const QString &strName)
{
    QString strClean = strName.trimmed();
    strClean.remove(QLatin1Char('\n'));
    strClean.remove(QLatin1Char('\r'));
    for (const QChar c : QStringLiteral("|><\"?*:/\\"))
        strClean.remove(c);
    return strClean;
}

QString HistoryFileListWidget::uniquePath(const QString &strFolder, const QString &strBase, const QString &strSuffix)
{
    const QString strDot = strSuffix.isEmpty() ? QString() : "." + strSuffix;
    QString strPath = strFolder + "/" + strBase + strDot;
    for (int n = 1; QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink(); ++n)
        strPath = strFolder + "/" + strBase + QString("(%1)").arg(n) + strDot;
    return strPath;
}

void HistoryFileListWidget::onRequestRename()
{
    sendUsageEvent(kEventRename);
    if (!checkCurrentFileExists())
        return;
    QListWidgetItem *pItem = currentItem();
    selectOnlyCurrent();
    const QString strOld = pathOf(pItem);
    const QFileInfo oldFile(strOld);
    YkInputDialog ask(this);
    ask.setLabelText(tr("Please enter new file name:"));
    ask.setTextValue(oldFile.completeBaseName());
    ask.setMaxInputLength(kMaxNameLength);
    if (ask.exec() != 1)
        return;
    const QString strTyped = ask.textValue().trimmed();
    if (strTyped == oldFile.completeBaseName())
        return;
    const QString strName = cleanFileName(strTyped);
    if (strName.isEmpty() || strName == "." || strName == "..")
        return;
    const QString strNew = uniquePath(oldFile.path(), strName, oldFile.suffix());
    emit requestRename();
    if (strNew == strOld || !QFile::rename(strOld, strNew))
        return;
    Log("onRequestRename", 1, "file :%s, to new file %s", strOld.toLocal8Bit().constData(),
        strNew.toLocal8Bit().constData());
    if (HistoryFileListItemWidget *pRow = rowOf(pItem))
        pRow->setFileName(QFileInfo(strNew).fileName());
    HistoryFileUtils::rename(strOld, strNew);
    setItemPath(pItem, strNew);
    setCurrentItem(pItem, QItemSelectionModel::ClearAndSelect);
    emit sgFileRenamed(strOld, strNew);
}

bool HistoryFileListWidget::renameFile(const QString &strPath, const QString &strNewBase)
{
    const QFileInfo oldFile(strPath);
    const QString strNew = uniquePath(oldFile.path(), strNewBase, oldFile.suffix());
    if (!QFile::rename(strPath, strNew))
        return false;
    HistoryFileUtils::rename(strPath, strNew);
    if (QListWidgetItem *pItem = itemOfPath(strPath)) {
        if (HistoryFileListItemWidget *pRow = rowOf(pItem))
            pRow->setFileName(QFileInfo(strNew).fileName());
        setItemPath(pItem, strNew);
    }
    emit sgFileRenamed(strPath, strNew);
    return true;
}

void HistoryFileListWidget::setItemPath(QListWidgetItem *pItem, const QString &strPath)
{
    HistoryFileUtils::HistoryFileInfo info = recordOf(pItem);
    info.filePath = strPath;
    info.fileName = QFileInfo(strPath).fileName();
    pItem->setData(kRecordRole, QVariant::fromValue(info));
    pItem->setData(Qt::UserRole, strPath);
}

// --- delete ---

void HistoryFileListWidget::deleteFileToCrash(const QString &strPath)
{
    QThreadPool::globalInstance()->start([strPath] {
        if (QFileInfo::exists(strPath) && !Trash::instance()->moveToTrash(strPath))
            Log("deleteFileToCrash", 1, "rv %d", 1);
    });
}

bool HistoryFileListWidget::confirmDelete(const QString &strText)
{
    DlgDeleteFile confirm(m_pParentWindow ? m_pParentWindow.data() : this);
    confirm.setInfoText(strText);
    return confirm.exec() == QDialog::Accepted;
}

void HistoryFileListWidget::onRemoveRequested()
{
    removeSelected();
}

void HistoryFileListWidget::removeSelected()
{
    if (selectedItems().isEmpty())
        return;
    if (!confirmDelete(tr("Are you sure to remove the recorded file(s) from the list?")))
        return;
    // The rows confirmed go in the next turn: the confirmation's closing and
    // the removal (the history stored anew, the next row chosen, the view
    // moved to it) held the window too long as one turn. They are kept by
    // index and path: a filling anew meanwhile drops the rows, never the
    // records confirmed. (A delay of 0 would be a call queued ahead of all
    // that waits, painting included: the same turn in effect.)
    QList<QPersistentModelIndex> lstRows;
    QStringList lstPaths;
    for (QListWidgetItem *pItem : selectedItems()) {
        lstRows << QPersistentModelIndex(indexFromItem(pItem));
        lstPaths << pathOf(pItem);
    }
    QTimer::singleShot(1, this, [this, lstRows, lstPaths, bSelectAll = m_bSelectAll] {
        removeConfirmed(lstRows, lstPaths, bSelectAll);
    });
}

void HistoryFileListWidget::removeConfirmed(
    const QList<QPersistentModelIndex> &lstRows, const QStringList &lstPaths, bool bSelectAll)
{
    emit sgReleaseCurPlay();
    connectSelection(false);
    const bool bDeleteFiles = deleteLocalFile();
    for (const QString &strPath : lstPaths) {
        if (bDeleteFiles && QFileInfo::exists(strPath))
            deleteFileToCrash(QDir::toNativeSeparators(strPath));
    }
    // Their items first: a row taken moves the rows below it up. A row
    // filled anew since (its index gone) is found by its path.
    QList<QListWidgetItem *> lstItems;
    QSet<QString> setRefilled;
    for (int i = 0; i < lstRows.size(); ++i) {
        if (lstRows.at(i).isValid())
            lstItems << item(lstRows.at(i).row());
        else
            setRefilled << lstPaths.at(i);
    }
    for (int i = 0; !setRefilled.isEmpty() && i < count(); ++i) {
        if (setRefilled.remove(pathOf(item(i))))
            lstItems << item(i);
    }
    const int nRemoved = lstItems.size();
    for (QListWidgetItem *pItem : qAsConst(lstItems))
        takeItem(pItem);
    HistoryFileUtils::removeAll(lstPaths);
    if (bSelectAll) {
        // The records never loaded into the list go too, of the filtered type.
        const QList<HistoryFileUtils::HistoryFileInfo> lstRecords = HistoryFileUtils::loadAll();
        QStringList lstUnloaded;
        for (int i = count(); i < lstRecords.size(); ++i) {
            const HistoryFileUtils::HistoryFileInfo &info = lstRecords.at(i);
            if (m_nTypeFilter != kAllTypes && info.type != m_nTypeFilter)
                continue;
            if (bDeleteFiles)
                deleteFileToCrash(info.filePath);
            lstUnloaded << info.filePath;
        }
        HistoryFileUtils::removeAll(lstUnloaded);
    }
    connectSelection(true);
    emit request_opt_del();
    if (!bSelectAll)
        loadMore(nRemoved);
    selectRowZero();
}

void HistoryFileListWidget::clearAll()
{
    if (count() == 0)
        return;
    if (!confirmDelete(tr("Are you sure you want to clear all files in the list?")))
        return;
    connectSelection(false);
    clear();
    connectSelection(true);
    m_lstSelected.clear();
    emit sgReleaseCurPlay();
    const bool bDeleteFiles = deleteLocalFile();
    QStringList lstPaths;
    for (const HistoryFileUtils::HistoryFileInfo &info : HistoryFileUtils::loadAll()) {
        if (bDeleteFiles)
            deleteFileToCrash(info.filePath);
        lstPaths << info.filePath;
    }
    HistoryFileUtils::removeAll(lstPaths);
    emit request_opt_del();
}
