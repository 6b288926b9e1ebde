#pragma once

#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QSize>

class PlaySeekBarForClipEX;
class QToolButton;

// Sizes of the seek bar's skinned parts, as the control bar's style sheet
// sets them; a size left at (-1, -1) makes an empty part.
struct ClipBarStyle
{
    QSize szClipBtn{-1, -1};
    int clipBtnTopPadding = 0;
    QSize szFollowCopyBtn{-1, -1};
    int followCopyBtnTopPadding = 0;
    QSize szFollowClipBtn{-1, -1};
    int followClipBtnTopPadding = 0;
    int leftAndRightTotalMargin = 0;
    int clipBtnLeftDragMargin = 0;
    int clipBtnRightDragMargin = 0;
};

// One kept part of the recording on the seek bar: first and last frame (25
// per second), drawn as a skinned bar whose ends and middle can be dragged.
// Owned by the bar; the buttons are hidden carriers of the skin's rules.
class ClipItemEX : public QObject
{
    Q_OBJECT
public:
    ClipItemEX(PlaySeekBarForClipEX *pOwner, int nLower, int nUpper, const ClipBarStyle &style);

    int index() const { return m_nIndex; }
    void setIndex(int nIndex) { m_nIndex = nIndex; }
    int lower() const { return m_nLower; }
    int upper() const { return m_nUpper; }
    // Refused when equal, or when the part is already shorter than the bar's
    // minimum length.
    void setLower(int nLower);
    void setUpper(int nUpper);
    // The same without the length rule (moving the whole part).
    void setLowerUnchecked(int nLower);
    void setUpperUnchecked(int nUpper);

    QToolButton *clipButton() const { return m_pClipButton; }
    QToolButton *copyButton() const { return m_pCopyButton; }
    QRect clipRect() const { return m_rcClip; }
    QRect copyRect() const { return m_rcCopy; }
    void setCopyRect(const QRect &rc) { m_rcCopy = rc; }
    QRect savedCopyRect() const { return m_rcSavedCopy; }
    void setSavedCopyRect(const QRect &rc) { m_rcSavedCopy = rc; }
    // Which part of the bar holds pt: 1 left end, 2 middle, 3 right end, 0 none.
    int partAt(const QPoint &pt) const;
    void updateGeometry();

signals:
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);

private:
    bool tooShort() const;
    void changed();

    int m_nIndex = 0;
    int m_nLower;
    int m_nUpper;
    QToolButton *m_pClipButton;
    QRect m_rcClip;
    QToolButton *m_pCopyButton;
    QRect m_rcCopy;
    int m_nTotalMargin;
    QRect m_rcSavedCopy;
    PlaySeekBarForClipEX *m_pOwner;
};

Q_DECLARE_METATYPE(ClipItemEX *)
