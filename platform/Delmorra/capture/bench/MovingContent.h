#pragma once

#include <QWidget>

class QTimer;

// Content that changes every frame, for recordings to capture: a scrolling
// text panel, a bouncing box with a counter and a moving gradient strip,
// repainted every 16 ms. A desk (bDesk) changes as a desktop mostly does: in
// a few places (a text panel of a fifth of the width and height, the box,
// the strip), the rest still.
class MovingContent : public QWidget
{
    Q_OBJECT
public:
    explicit MovingContent(QWidget *parent = nullptr, bool bDesk = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect boxAt(qint64 nTick) const;
    QTimer *m_pTimer = nullptr;
    bool m_bDesk = false;
    qint64 m_nTick = 0;
};
