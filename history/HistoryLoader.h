#pragma once

#include "history/HistoryFileUtils.h"

#include <QObject>

#include <atomic>
#include <thread>

// Reads the history's records on a thread of its own: a long history takes
// tens of milliseconds to convert, which a window opening on the GUI
// thread cannot spare. The records come back as a queued signal on the
// loader's thread (the GUI's). Deleting the loader waits for a reading
// still going; its report is then dropped.
class HistoryLoader : public QObject
{
    Q_OBJECT
public:
    explicit HistoryLoader(QObject *parent = nullptr);
    ~HistoryLoader() override;

    // Starts a reading; one asked for while another runs follows it, and
    // only the last one reports.
    void start();
    bool isRunning() const { return m_bRunning; }

signals:
    // The stored records as they are when this is emitted.
    void sgLoaded(const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords);

private:
    void onRead();

    std::thread m_worker;
    bool m_bRunning = false;
    bool m_bAgain = false;
};
