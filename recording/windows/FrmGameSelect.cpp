/*
 * Shows the engine's windows as tiles or as rows, in one of two modes. In selection mode a click
 * stores the window and announces it; in exclusion mode ticks change the engine's exclusions and
 * m_lstExcluded together. fill() builds a page from the engine's list, and followEngine() then
 * marks the selection or sets the ticks. The host and the mode should be set before
 * showTilePage(), because filling reads both.
 */
#include "recording/windows/FrmGameSelect.h"

#include "ui_FrmGameSelect.h"

#include "recording/windows/WindowText.h"
#include "recording/windows/frmGameItme.h"
#include "recording/windows/frmWindowItme.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "engine/EngineApi.h"
#include "os/WindowSystem.h"
#include "uikit/SignalsTransfer.h"

#include <QEvent>
#include <QSignalBlocker>

#include <type_traits>

namespace {
// Room between two tiles: a tile's icon sits at its right edge and the next
// tile's tick box at its left edge, and side by side they ran together.
constexpr int kTileGap = 8;

// True for the Windows taskbar and the desktop, which fill() leaves out of the rows.
bool isShellClass(ScWindow window)
{
    const QString strClass = WindowSystem::instance()->windowClass(WId(window)).left(255);
    return strClass == QLatin1String("Shell_TrayWnd") || strClass == QLatin1String("Progman");
}
} // namespace

FrmGameSelect::FrmGameSelect(QWidget *parent, ScWindow selected)
    : QFrame(parent)
    , m_pUi(new Ui::FrmGameSelect)
    , m_hSelected(selected)
{
    WindowsInfo::registerMetaType();
    m_pUi->setupUi(this);
    // The list puts the spacing on every side of an item, so two neighbours add up to the full
    // gap: 8 becomes 4 and 4.
    m_pUi->listWidgetGame->setSpacing(YkResourceMgr::zoomedPixels(kTileGap) / 2);
    connect(m_pUi->btnList, &QToolButton::clicked, this, &FrmGameSelect::onPageButton);
    connect(m_pUi->btnWindow, &QToolButton::clicked, this, &FrmGameSelect::onPageButton);
    connect(m_pUi->btnRefresh, &QToolButton::clicked, this, &FrmGameSelect::onRefresh);
    connect(m_pUi->listGame, &QListWidget::itemClicked, this, &FrmGameSelect::onItemClicked);
    connect(m_pUi->listWidgetGame, &QListWidget::itemClicked, this, &FrmGameSelect::onItemClicked);
    connect(SignalsTransfer::instance(), &SignalsTransfer::sgSelectWindowRectChanged, this,
        &FrmGameSelect::onSelectWindowRectChanged);
}

FrmGameSelect::~FrmGameSelect()
{
    delete m_pUi;
}

void FrmGameSelect::setSelectedWindow(ScWindow window)
{
    m_bExclusionMode = false;
    m_hSelected = window;
}

void FrmGameSelect::setExcludeWindows(const QList<ScWindow> &lstWindows)
{
    m_bExclusionMode = true;
    m_lstExcluded = lstWindows;
}

void FrmGameSelect::showTilePage(int nLowerLimit)
{
    m_nLowerLimit = nLowerLimit;
    // With reloading off only the first call fills the tiles, but the lower limit above is taken
    // over each time.
    if (m_bLoaded && !m_bReloadOnShow)
        return;
    m_bLoaded = true;
    // An empty page stands in front while the tiles are built, so the list is not seen half
    // filled.
    m_pUi->stkContent->setCurrentWidget(m_pUi->pageNull);
    m_pUi->btnList->setChecked(false);
    m_pUi->btnWindow->setChecked(true);
    fillTiles();
    m_pUi->stkContent->setCurrentWidget(m_pUi->pageGameWindow);
}

// Gives 0 for a null widget too, as qobject_cast passes null through.
ScWindow FrmGameSelect::windowOf(QWidget *pWidget)
{
    if (auto *pRow = qobject_cast<frmWindowItme *>(pWidget))
        return pRow->window();
    if (auto *pTile = qobject_cast<frmGameItme *>(pWidget))
        return pTile->window();
    return 0;
}

void FrmGameSelect::setCurrentWindow(ScWindow window)
{
    m_hSelected = window;
    // Only the list on the current page is searched, since changing pages empties the other. A
    // window that is not listed leaves the current item as it was.
    QListWidget *pList
        = m_pUi->stkContent->currentWidget() == m_pUi->pageGameList ? m_pUi->listGame : m_pUi->listWidgetGame;
    for (int i = 0; i < pList->count(); ++i) {
        if (windowOf(pList->itemWidget(pList->item(i))) == window) {
            const QSignalBlocker blocker(pList);
            pList->setCurrentItem(pList->item(i));
        }
    }
}

void FrmGameSelect::clearExclusions()
{
    // The list and the engine are emptied first; the loop then brings the ticks into line with
    // them.
    m_lstExcluded.clear();
    scClearExcludedWindows();
    for (QListWidget *pList : {m_pUi->listGame, m_pUi->listWidgetGame}) {
        for (int i = 0; i < pList->count(); ++i) {
            QWidget *pWidget = pList->itemWidget(pList->item(i));
            if (auto *pRow = qobject_cast<frmWindowItme *>(pWidget))
                pRow->setChecked(false);
            if (auto *pTile = qobject_cast<frmGameItme *>(pWidget))
                pTile->setChecked(false);
        }
        pList->clearSelection();
    }
}

bool FrmGameSelect::isOwnTitle(const QString &strTitle) const
{
    const QString strOwn = YkProductInfo::instance()->productNativeName(QString());
    // The test for an empty name matters: every title contains the empty string, so without it all
    // windows would be left out.
    return !strOwn.isEmpty() && strTitle.contains(strOwn, Qt::CaseInsensitive);
}

void FrmGameSelect::clearList(QListWidget *pList)
{
    for (int i = 0; i < pList->count(); ++i) {
        // Deferred, so that a row or tile still running one of its own handlers is not destroyed
        // under it.
        if (QWidget *pWidget = pList->itemWidget(pList->item(i)))
            pWidget->deleteLater();
    }
    pList->clear();
}

template <class Item> void FrmGameSelect::fill(QListWidget *pList, bool bTiles)
{
    EngineObjectPtr<CWindowList> list
        = m_bExclusionMode ? scGetExcludableWindowList() : scGetRecordableWindowList();
    // When the engine returns no list, the items already there stay and only their marks are
    // brought up to date.
    if (list) {
        clearList(pList);
        for (int i = 0; i < list->Count(); ++i) {
            const ScWindow window = list->At(i);
            if (!bTiles && isShellClass(window))
                continue;
            if (isOwnTitle(WindowText::engineTitle(window)))
                continue;
            auto *pItem = new Item(this);
            connect(pItem, &Item::windowCheckedChange, this, &FrmGameSelect::onWindowChecked);
            auto *pListItem = new QListWidgetItem(pList);
            // The list sizes an item by its hint, not by the widget set on it; without the hint
            // the widget would be squeezed into an empty text row.
            pListItem->setSizeHint(pItem->size());
            pList->setItemWidget(pListItem, pItem);
            // Decided at compile time, so the version for rows contains no calls to these tile
            // setters.
            if constexpr (std::is_same<Item, frmGameItme>::value) {
                if (m_nLowerLimit != 0)
                    pItem->setLowerLimit(m_nLowerLimit);
                pItem->setHost(m_pHost);
                // The visible band starts where the tile list does.
                QWidget *pHost = m_pHost ? m_pHost : QWidget::window();
                pItem->setUpperLimit(pHost->mapFromGlobal(pList->viewport()->mapToGlobal(QPoint(0, 0))).y());
            }
            // Comes last, so a tile already has its host and limits when it receives its window.
            pItem->setWindow(window, m_bExclusionMode);
        }
    }
    followEngine<Item>(pList);
}

// In exclusion mode the engine's state wins for each listed window. If m_lstExcluded holds A and B
// while the engine excludes B and C, and all three are listed, the result is B and C. Windows that
// are not listed keep their entry.
template <class Item> void FrmGameSelect::followEngine(QListWidget *pList)
{
    for (int i = 0; i < pList->count(); ++i) {
        auto *pItem = qobject_cast<Item *>(pList->itemWidget(pList->item(i)));
        if (!pItem)
            continue;
        const ScWindow window = pItem->window();
        if (!m_bExclusionMode) {
            if (window == m_hSelected) {
                const QSignalBlocker blocker(pList);
                pList->setCurrentItem(pList->item(i));
            }
        } else if (scIsWindowExcluded(window) == 0) {
            m_lstExcluded.removeOne(window);
        } else {
            pItem->setChecked(true);
            if (!m_lstExcluded.contains(window))
                m_lstExcluded.append(window);
        }
    }
}

void FrmGameSelect::fillRows()
{
    fill<frmWindowItme>(m_pUi->listGame, false);
}

void FrmGameSelect::fillTiles()
{
    fill<frmGameItme>(m_pUi->listWidgetGame, true);
}

void FrmGameSelect::onPageButton()
{
    if (sender() == m_pUi->btnList) {
        if (m_pUi->stkContent->currentWidget() == m_pUi->pageGameList) {
            // Clicking a checkable button that is already checked can uncheck it, so the mark is
            // put back while its page stays.
            m_pUi->btnList->setChecked(true);
            return;
        }
        // Only one list is filled at a time; onRefresh() relies on this to tell from the counts
        // which page to rebuild.
        clearList(m_pUi->listWidgetGame);
        fillRows();
        m_pUi->btnList->setChecked(true);
        m_pUi->btnWindow->setChecked(false);
        m_pUi->stkContent->setCurrentWidget(m_pUi->pageGameList);
        return;
    }
    if (m_pUi->stkContent->currentWidget() == m_pUi->pageGameWindow) {
        m_pUi->btnWindow->setChecked(true);
        return;
    }
    clearList(m_pUi->listGame);
    fillTiles();
    m_pUi->btnList->setChecked(false);
    m_pUi->btnWindow->setChecked(true);
    m_pUi->stkContent->setCurrentWidget(m_pUi->pageGameWindow);
}

void FrmGameSelect::onRefresh()
{
    if (m_pUi->listGame->count() > 0) {
        clearList(m_pUi->listGame);
        fillRows();
    }
    if (m_pUi->listWidgetGame->count() > 0) {
        clearList(m_pUi->listWidgetGame);
        m_pUi->stkContent->setCurrentWidget(m_pUi->pageNull);
        fillTiles();
        m_pUi->stkContent->setCurrentWidget(m_pUi->pageGameWindow);
    }
}

void FrmGameSelect::onItemClicked(QListWidgetItem *pItem)
{
    QListWidget *pList = qobject_cast<QListWidget *>(sender());
    QWidget *pWidget = pList ? pList->itemWidget(pItem) : nullptr;
    if (!pWidget)
        return;
    const ScWindow window = windowOf(pWidget);
    if (!m_bExclusionMode) {
        m_hSelected = window;
        emit selectWindow(WindowsInfo{window, WindowText::engineTitle(window)});
        return;
    }
    // A click can add an exclusion but does not take one back; on a window already excluded it
    // only asks for the preview.
    if (scIsWindowExcluded(window) == 0) {
        if (auto *pRow = qobject_cast<frmWindowItme *>(pWidget))
            pRow->setChecked(true);
        if (auto *pTile = qobject_cast<frmGameItme *>(pWidget))
            pTile->setChecked(true);
        // Called directly, so the exclusion does not depend on setChecked() emitting a change.
        // Should both happen, the contains() test keeps the list free of duplicates.
        onWindowChecked(window, true);
    }
    emit selectExcludeWindow(window);
}

void FrmGameSelect::onWindowChecked(ScWindow hw, bool bChecked)
{
    // In selection mode a tick has no effect on the engine's exclusions.
    if (!m_bExclusionMode)
        return;
    if (bChecked) {
        if (!m_lstExcluded.contains(hw))
            m_lstExcluded.append(hw);
        scAddExcludedWindow(hw);
    } else {
        m_lstExcluded.removeOne(hw);
        scRemoveExcludedWindow(hw);
    }
}

void FrmGameSelect::onSelectWindowRectChanged(QWidget *cur, int bottom, bool bUpdate)
{
    // The signal reaches every chooser, so only the host's own is taken. The null test keeps a
    // chooser without a host from matching a null sender. The new limit applies to tiles filled
    // from now on.
    Q_UNUSED(bUpdate)
    if (cur && cur == m_pHost)
        m_nLowerLimit = bottom;
}

void FrmGameSelect::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_pUi->retranslateUi(this);
}
