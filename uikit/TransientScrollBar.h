#pragma once

#include <QObject>

class QAbstractScrollArea;
class QEvent;
class QScrollBar;

// Gives an item view scroll bars that float over its content and show only
// while the mouse is over the view. The view's owner forwards the view's enter,
// leave and resize events to transientScrollCustom.
class TransientScrollBar : public QObject
{
    Q_OBJECT
public:
    // mode 0: table view, vertical bar below the header, 4 px from the right;
    // 1: 4 px from the right; 2 or more: flush with the right edge.
    TransientScrollBar(QObject *parent, QAbstractScrollArea *view, int mode);

signals:
    void sgRefreshTransientScrollBar(QEvent *event);

public slots:
    void slScrollBarRangedChanged();
    bool transientScrollCustom(QEvent *event);
    void onEmitQEventLeave();

private:
    void replaceScrollBars();
    QScrollBar *attach(Qt::Orientation orientation);
    void placeScrollBars(QAbstractScrollArea *view, QScrollBar *vertical, QScrollBar *horizontal);
    static QScrollBar *overlayOf(QObject *view, const char *name);

    QAbstractScrollArea *m_pView;
    int m_nMode;
};
