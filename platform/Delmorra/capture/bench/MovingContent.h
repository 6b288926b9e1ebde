#pragma once

#include <QWidget>

class QTimer;

// Content that changes every frame, for recordings to capture: a scrolling
// text panel, a bouncing box with a counter and a moving gradient strip,
// repainted every 16 ms.
class MovingContent : public QWidget
{
    Q_OBJECT
public:
    explicit MovingContent(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_pTimer = nullptr;
    qint64 m_nTick = 0;
};
