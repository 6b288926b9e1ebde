#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QScreen;
class QToolButton;

// The screenshot tool: the desktop is frozen under a full-screen layer (the
// windows left out of recordings are left out of it too), the
// user drags the part to keep and then saves it to the screenshots folder
// (and the history and the clipboard) or pins it to the screen. Esc or the
// right mouse button leaves. finished(1) after a saved or pinned picture,
// finished(0) when left without one.
class DlgSnapshot : public QWidget
{
    Q_OBJECT
public:
    explicit DlgSnapshot(QWidget *parent = nullptr);
    ~DlgSnapshot() override;

    // Region capture; the scrolling-window and pop-up-menu captures fall
    // back to it.
    void startCapture();
    void startLongCapture();
    void startMenuCapture();
    // Lets go of the frozen desktop.
    void releaseCapture();
    // Leaves the tool without a picture.
    void quitSnapshot();

    QRect selection() const { return m_rcSelection; }
    // Saves the selection; the path, or empty when nothing was written.
    QString saveSelection();
    // For placing a watermark: Save hands the selected area over as a
    // private picture file (cusSnapshotSave) instead of a screenshot; pinning
    // is off.
    void setCustomRectMode();

signals:
    void paintToScreen(const QImage &img);
    void finished(int nResult);
    void cusSnapshotSave(const QString &strPath);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void grabDesktop();
    static QImage desktopPicture(QScreen *pScreen, const QRect &rcDesktop);
    void finish(int nResult);
    void placeButtons();
    void onSave();
    void onPin();
    QImage selectedImage() const;

    QImage m_imgDesktop;
    QRect m_rcSelection;
    QPoint m_ptAnchor;
    bool m_bDragging = false;
    bool m_bFinished = false;
    bool m_bCustomRect = false;
    QString saveCustomRect();
    QWidget *m_pButtons = nullptr;
};
