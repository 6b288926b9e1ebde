#pragma once

#include "JdManager/JdTrackParser.h"
#include "Utility/LogLimiter.h"

#include <QMap>
#include <QObject>
#include <QString>

class JdDeviceSink;
class JdAdbProcess;
class QThread;
class QTimer;

// The device listener: keeps "adb track-devices" running on a thread of its
// own and turns each change of its device list into the sink's calls. When
// adb ends (its server restarted, adb missing) every known phone counts as
// gone and adb is started again after the retry interval. adb's lines are
// outside input: what they make us log is bounded (LogLimiter).
class JdTrackDevices : public QObject
{
    Q_OBJECT
public:
    JdTrackDevices(const QString &strProgram, JdDeviceSink *pSink, int nRetryMs);
    ~JdTrackDevices() override;

    // What one state word means for the sink; an unknown word changes nothing.
    static void tell(JdDeviceSink *pSink, const QString &strSerial, const QString &strState);

private:
    Q_INVOKABLE void startAdb();
    Q_INVOKABLE void stopAdb();
    void onOutput();
    void onEnded();
    void apply(const JdTrackParser::Devices &devices);
    void logUnusable();

    QString m_strProgram;
    JdDeviceSink *m_pSink;
    int m_nRetryMs;
    QThread *m_pThread;
    JdAdbProcess *m_pProcess = nullptr;
    QTimer *m_pRetry = nullptr;
    JdTrackParser m_parser;
    QMap<QString, QString> m_known;
    LogLimiter m_log;
};
