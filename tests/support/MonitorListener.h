#pragma once

// The loudest sample heard on the test sound server's output (the monitor of
// rec_sink) since listening began: a test hears what the program played.
#include <QByteArray>
#include <QProcess>
#include <QtGlobal>

#include <cstdlib>

class MonitorListener
{
public:
    MonitorListener()
    {
        m_process.start("parec", {"-d", "rec_sink.monitor", "--raw", "--format=s16le", "--channels=1", "--rate=8000",
                                     "--latency-msec=20"});
        m_process.waitForStarted();
    }
    ~MonitorListener()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    int peak()
    {
        const QByteArray bytes = m_process.readAllStandardOutput();
        const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
        for (int i = 0; i < bytes.size() / 2; ++i)
            m_nPeak = qMax(m_nPeak, std::abs(int(samples[i])));
        return m_nPeak;
    }

private:
    QProcess m_process;
    int m_nPeak = 0;
};
