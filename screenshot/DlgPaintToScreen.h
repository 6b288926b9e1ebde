#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QImage>

class QFrame;
class QPropertyAnimation;
class QToolButton;

// A picture pinned to the screen: a small always-on-top tool window showing
// the image stretched over its area, with a close button in the top-right
// corner while the pointer is over it. Several may be open at once. Closing
// rejects the dialog; its creator decides whether to delete it.
class DlgPaintToScreen : public YkDialogBase
{
    Q_OBJECT
public:
    // bFixedSmall: a fixed small window (70 x 70 at normal zoom), the image
    // shrunk into it.
    explicit DlgPaintToScreen(QWidget *parent = nullptr, bool bFixedSmall = false);

    // The window becomes the image plus 18 pixels each way.
    void setImage(const QImage &image);
    void setBackgroundImage(const QImage &image);
    // False keeps the close button hidden for good.
    void setCloseOnHover(bool bOn) { m_bCloseOnHover = bOn; }
    void setHoverCloseEnabled(bool bOn) { setCloseOnHover(bOn); }
    bool isHoverCloseEnabled() const { return m_bCloseOnHover; }
    QImage image() const { return m_image; }

    static constexpr int kMargin = 18;

    // A pin showing the picture over rcFrom that shrinks into rcTo, then
    // closes and deletes itself. Nobody waits for it (no local event loop):
    // should its parent go first, the pin and its animation go with it.
    static QPropertyAnimation *flyAway(QWidget *parent, const QImage &image, const QRect &rcFrom, const QRect &rcTo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFrame *m_pFrmPaint = nullptr;
    QFrame *m_pFrmCloseButton = nullptr;
    QToolButton *m_pBtnClose = nullptr;
    QImage m_image;
    QImage m_background;
    bool m_bCloseOnHover = true;
};
