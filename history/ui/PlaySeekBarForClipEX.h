#pragma once

#include "ClipItemEX.h"

#include <QList>
#include <QSlider>

class QStyleOptionSlider;
class QToolButton;

// The preview's seek bar: its value is the play position in frames (25 per
// second). On top of the slider it carries the kept part of the recording
// (ClipItemEX) with draggable ends and middle, shows the time under the
// mouse, turns groove clicks into jumps and reports drags and clicks. Its
// extra parts are drawn as tool buttons styled by the skin through hidden
// carrier buttons.
class PlaySeekBarForClipEX : public QSlider
{
    Q_OBJECT
public:
    explicit PlaySeekBarForClipEX(QWidget *parent = nullptr);
    ~PlaySeekBarForClipEX() override;

    ClipItemEX *addClip(int nLower, int nUpper, const ClipBarStyle &style);
    void clearClips();
    QList<ClipItemEX *> clips() const { return m_lstClips; }
    void setMinClipFrames(int nFrames) { m_nMinClipFrames = nFrames; }
    int minClipFrames() const { return m_nMinClipFrames; }
    void setFollowButtonsShown(bool bShow) { m_bShowFollowButtons = bShow; }
    bool isClickJump() const { return m_bClickJump; }
    const ClipBarStyle &clipStyle() const { return m_style; }

    // Pixel and value mapping of the groove.
    int xOfValue(int nValue) const;
    int valueAtX(int nX) const;
    int handleWidth() const;
    QRect grooveRect() const;
    QRect handleRectNow() const;

    // A hidden tool button that carries the skin's rules for a drawn part.
    static QToolButton *styleCarrier(QWidget *pOwner, const char *szName);

    // "HH:mm:ss.yy" of a frame: the frame within the second after the dot.
    static QString frameTimeText(int nFrames);

public slots:
    void setValue(int nValue);

signals:
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    void sliderSelectClip(ClipItemEX *pClipItemEX, bool bBlockSignal);
    void sigFollowCopyBtnClicked(ClipItemEX *pClipItemEX);
    void sigFollowClipBtnClicked(int nLower, int nUpper);
    void sigClipStart();
    void sigClipEnd();
    void sigClip_dragEnd(bool left, int nFrame);
    void sigClip_dragEndEx(ClipItemEX *pClipItemEX);
    void sigClip_slider_seek(int nFrame);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStyleOptionSlider sliderOption() const;
    int valueAtPoint(const QPoint &pt) const;
    void updateHandle();
    void moveCopyOutOfTheWay(ClipItemEX *pClip);
    void hoverMove(const QPoint &pt);
    bool pressOnClip(const QPoint &pt);
    void dragEnd(int nValue);
    void dragMiddle(const QPoint &pt);
    void releaseClipDrag(QMouseEvent *event);
    void emitMovedTo(int nValue);
    void drawPart(QPainter &painter, QToolButton *pCarrier, const QRect &rc, bool bHover, const QString &strTip);
    void paintClip(QPainter &painter, ClipItemEX *pClip, const QPoint &cursor);
    bool valueInFirstClip() const;

    QList<ClipItemEX *> m_lstClips;
    ClipItemEX *m_pActiveClip = nullptr;
    int m_nActiveIndex = -1;
    bool m_bSegmentDrag = false;
    bool m_bHandleDrag = false;
    bool m_bClickJump = false;
    int m_nMinClipFrames = 0;
    bool m_bFollowClipPressed = false;
    bool m_bGroovePressed = false;
    int m_nDragStartLower = -1;
    int m_nDragStartUpper = -1;
    QToolButton *m_pFollowClipButton;
    QRect m_rcFollowClip;
    QToolButton *m_pHandleButton;
    QRect m_rcHandle;
    int m_nDragPart = 0;
    QPoint m_ptPress;
    ClipBarStyle m_style;
    bool m_bShowFollowButtons = true;
    bool m_bMousePressed = false;
    bool m_bShowClipButtons = true;
};
