#pragma once

#include <QImage>
#include <QThread>

#include <atomic>

// Makes the thumbnail of one video file on a thread of its own: the engine
// writes a PNG into the per-user thumbnail folder, which is read back and
// removed at once. A worker deletes itself once its thread has ended, so
// neither its row nor a second request ever deletes a running one.
class WorkerThumbnailQThread : public QThread
{
    Q_OBJECT
public:
    explicit WorkerThumbnailQThread(QObject *parent = nullptr);
    ~WorkerThumbnailQThread() override;

    // Workers not yet deleted (running or about to delete themselves).
    static int liveWorkers();

    void setFile(const QString &strPath, int nOption);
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

    std::atomic<bool> m_bAbandoned{false};
    // Counted among the running workers until run() ends (or it is deleted unstarted).
    std::atomic<bool> m_bCounted{true};
    QString m_strPath;
    int m_nOption = 0;
};
