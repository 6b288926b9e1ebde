#pragma once

#include "engine/EngineTypes.h"
#include "recording/core/WindowsInfo.h"

#include <QFrame>
#include <QList>

namespace Ui {
class FrmGameSelect;
}

class QListWidget;
class QListWidgetItem;

// The panel in which the user picks a window: tiles with live pictures
// ("Window") or rows with icon and title ("Process"). In selection mode a
// click chooses a window (selectWindow); in exclusion mode each entry has a
// check box that adds the window to the engine's exclusions at once or
// takes it out, and the panel keeps the list of windows excluded through it
// for its owner to store. The program's own windows are never offered.
class FrmGameSelect : public QFrame
{
    Q_OBJECT
public:
    FrmGameSelect(QWidget *parent = nullptr, ScWindow selected = 0);
    ~FrmGameSelect() override;

    void setSelectedWindow(ScWindow window);
    void setExcludeWindows(const QList<ScWindow> &lstWindows);
    const QList<ScWindow> &excludeWindows() const { return m_lstExcluded; }
    void setHost(QWidget *pHost) { m_pHost = pHost; }
    void setReloadOnShow(bool bReload) { m_bReloadOnShow = bReload; }
    // From the owner's show handler, with the chooser's bottom edge in host
    // coordinates.
    void showTilePage(int nLowerLimit);
    void setCurrentWindow(ScWindow window);
    void clearExclusions();

    bool isExclusionMode() const { return m_bExclusionMode; }
    ScWindow selectedWindow() const { return m_hSelected; }

signals:
    void selectWindow(WindowsInfo info);
    void selectExcludeWindow(ScWindow hw);
    void cancel();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void onPageButton();
    void onRefresh();
    void onItemClicked(QListWidgetItem *pItem);
    void onWindowChecked(ScWindow hw, bool bChecked);
    void onSelectWindowRectChanged(QWidget *cur, int bottom, bool bUpdate);

private:
    void fillRows();
    void fillTiles();
    template <class Item> void fill(QListWidget *pList, bool bTiles);
    template <class Item> void followEngine(QListWidget *pList);
    static void clearList(QListWidget *pList);
    static ScWindow windowOf(QWidget *pWidget);
    bool isOwnTitle(const QString &strTitle) const;

    Ui::FrmGameSelect *m_pUi;
    ScWindow m_hSelected = 0;
    QList<ScWindow> m_lstExcluded;
    bool m_bExclusionMode = true;
    QWidget *m_pHost = nullptr;
    bool m_bLoaded = false;
    bool m_bReloadOnShow = true;
    int m_nLowerLimit = 0;
};
