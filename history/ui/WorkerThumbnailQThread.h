#pragma once

#include <QImage>
#include <QThread>

#include <atomic>

// Makes the thumbnail of one file on a thread of its own, already fitted to
// the row's box: a picture is read and scaled here; for a video the engine
// writes a PNG into the per-user thumbnail folder, which is read back and
// removed at once. Decoding a screenshot or a frame costs tens of
// milliseconds, which the GUI thread never pays. A worker deletes itself
// once its thread has ended, so neither its row nor a second request ever
// deletes a running one.
class WorkerThumbnailQThread : public QThread
{
    Q_OBJECT
public:
    explicit WorkerThumbnailQThread(QObject *parent = nullptr);
    ~WorkerThumbnailQThread() override;

    // Workers not yet deleted (running or about to delete themselves).
    static int liveWorkers();

    void setFile(const QString &strPath, int nOption);
    // A picture file is read as it is (no engine); the result fits szBox.
    void setPicture(bool bPicture) { m_bPicture = bPicture; }
    void setBox(const QSize &szBox) { m_szBox = szBox; }

    // A picture in a thumbnail's box: the whole picture when it is near the
    // box's shape; a far taller or wider one (a scrolling shot) covers the
    // box, cut to it with its top kept, instead of shrinking to a sliver.
    static QImage boxed(const QImage &image, const QSize &szBox);
    // The row went away or asked anew: no picture is wanted any more.
    void abandon() { m_bAbandoned = true; }
    bool isAbandoned() const { return m_bAbandoned; }

    // PNG names start again at 1.png.
    static void resetCounter();
    // The thumbnail folder, only for this user (0700); created when missing.
    static QString thumbnailFolder();

signals:
    void sgShowThumb(const QImage &image);
    void finishWork();

protected:
    void run() override;

private:
    void onInitSysThumb(const QString &strPath);
    void readPicture(const QString &strPath);

    std::atomic<bool> m_bAbandoned{false};
    // Counted among the running workers until run() ends (or it is deleted unstarted).
    std::atomic<bool> m_bCounted{true};
    QString m_strPath;
    int m_nOption = 0;
    bool m_bPicture = false;
    QSize m_szBox;
};
