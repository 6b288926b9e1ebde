#pragma once

#include "engine/EngineTypes.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// A live picture of another program's window, drawn by this widget: the
// window's picture is taken again every second while the widget is shown.
// Its owner places it (geometry in the parent) and says which part of the
// window's picture it shows.
class WindowThumbnail : public QWidget
{
    Q_OBJECT
public:
    static const int kRefreshMs = 1000;

    explicit WindowThumbnail(QWidget *parent);

    // The window to show; false (and nothing changes) when it cannot be
    // pictured.
    bool setWindow(ScWindow window);
    ScWindow window() const { return m_hWindow; }
    // Size of the window's picture; empty when none could be had.
    QSize sourceSize() const { return m_picture.size(); }
    // Draws the part source of the picture over the rectangle dest of the
    // parent.
    void place(const QRect &dest, const QRect &source);
    // How many pictures were taken (tests follow the refresh with it).
    int pictureCount() const { return m_nPictures; }

public slots:
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ScWindow m_hWindow = 0;
    QImage m_picture;
    QRect m_rcSource;
    QTimer m_timer;
    int m_nPictures = 0;
};
