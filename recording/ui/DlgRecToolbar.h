#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QColor>
#include <QPointer>
#include <QRect>

class QAction;
class QMenu;
class RecToolbarHost;
class TopMostHintDlg;
class ToolBarMenu;

namespace Ui {
class DlgRecToolbar;
}

// The compact bar above the recording area before a recording: full screen,
// custom area, typed width and height with the aspect lock, the size menu,
// the magnifier, a screenshot and Start, and a settings menu (which parts
// show, opacity, closing and minimising the bar). Dragging the bar drags the
// recording area with it, 9 pixels below the bar.
class DlgRecToolbar : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QColor zoomColor READ zoomColor WRITE setZoomColor)
public:
    explicit DlgRecToolbar(QWidget *parent = nullptr);
    ~DlgRecToolbar() override;

    Ui::DlgRecToolbar *form() const { return ui; }

    void initToolbar(RecToolbarHost *pHost);
    void showToolbar();
    void hideToolbar();
    void showNormalIfOpen();
    void updatePosition();
    void updateSizeRange();
    void updateLockState();
    void setRecordWidth(int nWidth);
    void setRecordHeight(int nHeight);
    int getRecordWidth() const;
    int getRecordHeight() const;
    void setResolutionEnabled(bool bEnabled);
    bool isClosed() const { return m_bClosed; }
    void setClosed(bool bClosed) { m_bClosed = bClosed; }
    bool hasMagnifier() const { return bool(m_pMagnifier); }
    void setZoomSize(int nSize);
    void setZoomBorder(int nBorder);
    void setZoomShape(int nShape);
    void showCloseHint(const QString &strText);
    QColor zoomColor() const { return m_zoomColor; }
    void setZoomColor(const QColor &color) { m_zoomColor = color; }
    // Keeps the bar above other windows, or lets it go behind them.
    void setTopMost(bool bTop);

    QMenu *settingsMenu() const { return m_pSettingsMenu; }
    QMenu *toolbarMenu() const;
    QMenu *opacityMenu() const { return m_pOpacityMenu; }
    QMenu *sizeMenu() const { return m_pSizeMenu; }
    QAction *lockAction() const { return m_pLockAction; }

signals:
    void sgRecRectChanged();

public slots:
    void onCloseBar();
    void onMinimizeToTaskbar();
    void onOpacityChanged(QAction *pAction);
    void onZoom();
    void destoryZoom();
    void onSizeBoxChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbarMenu();
    void buildOpacityMenu();
    void applyOpacity(int nPercent);
    void retranslateTexts();
    void setHotkeyTips();
    void followBar();
    QRect recordArea() const;

    Ui::DlgRecToolbar *ui = nullptr;
    bool m_bClosed = false;
    RecToolbarHost *m_pHost = nullptr;
    struct Part
    {
        QAction *pAction;
        QWidget *pWidget;
        const char *pszKey;
        bool bDefault;
    };
    QList<Part> m_lstParts; // "Recording Resolution", "Full Screen", ... in menu order below
    QAction *m_pCloseAction = nullptr;
    QAction *m_pMinimizeAction = nullptr;
    QAction *m_pLockAction = nullptr;
    EngineObjectPtr<CMagnifier> m_pMagnifier;
    QColor m_zoomColor = QColor(255, 0, 0, 255);
    QMenu *m_pSettingsMenu = nullptr;
    ToolBarMenu *m_pToolbarMenu = nullptr;
    QMenu *m_pOpacityMenu = nullptr;
    QMenu *m_pSizeMenu = nullptr;
    QPointer<TopMostHintDlg> m_pHint;
    int m_nMouseState = 0;
    QPoint m_ptDragOffset; // pointer to the bar's top-left while dragged
};
