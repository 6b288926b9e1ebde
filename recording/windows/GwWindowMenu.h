#pragma once

#include "engine/EngineTypes.h"
#include "recording/core/WindowsInfo.h"

#include <QFrame>
#include <QList>

namespace Ui {
class GwWindowMenu;
}

// A scrolling list of the windows the engine offers, rebuilt each time it is
// shown: check boxes of the windows to leave out of recordings (exclusion
// mode) or radio buttons to pick one window (selection mode). It never
// changes the engine's exclusions itself; its owner does, on
// windowStateChange.
class GwWindowMenu : public QFrame
{
    Q_OBJECT
public:
    // parent must exist: its native window is never listed.
    GwWindowMenu(QWidget *parent, bool exclusionMode);
    ~GwWindowMenu() override;

public slots:
    void refresh();

signals:
    void windowStateChange(ScWindow hw, bool bIsWindow);
    void windowSelect(WindowsInfo hw, bool bIsWindow);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onExclusionClicked(bool bChecked);
    void onSelectionClicked(bool bChecked);

private:
    bool isOwnWindow(ScWindow hWindow) const;
    QWidget *createItem(ScWindow window, const QString &strClass, const QString &strTitle);

    Ui::GwWindowMenu *m_pUi;
    QList<QWidget *> m_lstRadioItems;
    QList<QWidget *> m_lstCheckItems;
    ScWindow m_hOwner = 0;
    ScWindow m_hSelected = 0;
    bool m_bExclusionMode = true;
};
