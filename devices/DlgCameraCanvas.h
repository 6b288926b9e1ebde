#pragma once

#include "engine/EngineTypes.h"
#include "uikit/ZRDialogBase.h"

class QScrollArea;

// The window the camera picture moves into while the user draws on it: a
// scroll area showing the picture at its full size. The engine draws into
// this window; scrolling by the user goes to the engine, the engine's own
// scroll requests move the bars without going back. A frameless tool window
// on top (not a pop-up: that would grab the pointer and close at an outside
// click); Escape does not close it.
class DlgCameraCanvas : public ZRDialogBase
{
    Q_OBJECT
public:
    explicit DlgCameraCanvas(QWidget *parent = nullptr);

    // The picture's size: the scroll area's content.
    void setFrameSize(int nWidth, int nHeight);
    // Places the dialog so that its content lies exactly on rc.
    void setContentGeometry(const QRect &rc);
    // The visible part of the scroll area on the screen, without its bars;
    // right and bottom exclusive.
    ScRect viewportRect() const;
    QScrollArea *scrollArea() const { return m_pScrollArea; }
    void closeAndDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onScrollTop();
    void onScrollBottom();
    void onScrollTo(int nLeft, int nTop);
    void onBarValueChanged();
    void resetBars();

    QScrollArea *m_pScrollArea = nullptr;
    QWidget *m_pRenderShow = nullptr;
    QWidget *m_pClient = nullptr;
    bool m_bScrollingByCode = false;
};
