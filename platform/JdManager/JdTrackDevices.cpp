/*
 * Runs adb on a worker thread and tells the sink how each device list differs from the one before.
 * Output goes from onOutput through the parser to apply, which compares the list with m_known. An
 * exit or failed start goes to onEnded, which starts the timer that leads back to startAdb. After
 * construction the process, timer, parser and m_known are used on the worker thread alone, so they
 * have no lock.
 */
#include "JdManager/JdTrackDevices.h"

#include "JdManager/JdAdb.h"
#include "JdManager/JdAdbProcess.h"
#include "JdManager/JdDeviceSink.h"
#include "Utility/Log.h"

#include <QProcess>
#include <QThread>
#include <QTimer>

JdTrackDevices::JdTrackDevices(const QString &strProgram, JdDeviceSink *pSink, int nRetryMs)
    : m_strProgram(strProgram)
    , m_pSink(pSink)
    , m_nRetryMs(nRetryMs)
    , m_pThread(new QThread)
{
    m_pThread->setObjectName(QStringLiteral("JdTrackDevices"));
    // Moved before startAdb is queued, so that the call runs on the new thread and the timer and
    // process it creates belong there.
    moveToThread(m_pThread);
    m_pThread->start();
    QMetaObject::invokeMethod(this, "startAdb", Qt::QueuedConnection);
}

// Must not run on the worker thread, for instance from a sink call: a blocking queued call to
// one's own thread deadlocks.
JdTrackDevices::~JdTrackDevices()
{
    // adb is ended on the thread that owns it, then the thread stops.
    QMetaObject::invokeMethod(this, "stopAdb", Qt::BlockingQueuedConnection);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
}

void JdTrackDevices::startAdb()
{
    if (!m_pRetry) {
        m_pRetry = new QTimer(this);
        m_pRetry->setSingleShot(true);
        connect(m_pRetry, &QTimer::timeout, this, &JdTrackDevices::startAdb);
    }
    m_pProcess = new JdAdbProcess(this);
    m_pProcess->setStandardErrorFile(QProcess::nullDevice());
    connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &JdTrackDevices::onOutput);
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &JdTrackDevices::onEnded);
    connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished signal for a program that could not start; a crash does emit
        // it, so other errors are left to that path.
        if (error == QProcess::FailedToStart)
            onEnded();
    });
    // A message cut off by the last exit must not be joined to the new run's first bytes.
    m_parser = JdTrackParser();
    if (!m_pProcess->launch(m_strProgram, {QStringLiteral("track-devices")}))
        QMetaObject::invokeMethod(this, &JdTrackDevices::onEnded, Qt::QueuedConnection);
}

void JdTrackDevices::stopAdb()
{
    if (m_pRetry)
        m_pRetry->stop();
    if (!m_pProcess)
        return;
    // Disconnected first, or the end caused by stop() would run onEnded and start the retry timer
    // again.
    m_pProcess->disconnect(this);
    m_pProcess->stop();
    delete m_pProcess;
    m_pProcess = nullptr;
}

void JdTrackDevices::onOutput()
{
    // Bounded per read: a runaway adb cannot grow the buffer without end.
    const QByteArray bytes = m_pProcess->read(JdTrackParser::kMaxMessage);
    for (const JdTrackParser::Devices &devices : m_parser.feed(bytes))
        apply(devices);
    // Bytes already buffered may bring no further readyRead, so the rest is read in a later turn
    // of the event loop; the process can be gone by then, hence the check.
    if (m_pProcess->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this] { if (m_pProcess) onOutput(); }, Qt::QueuedConnection);
}

void JdTrackDevices::onEnded()
{
    if (!m_pProcess)
        return;
    int nLeftOut = 0;
    if (m_log.pass("ended", nLeftOut))
        Log("JdManager", 1, "adb track-devices ended; again in %d ms (%d more ends since the last line)", m_nRetryMs,
            nLeftOut);
    m_pProcess->disconnect(this);
    // onEnded can be running inside a signal of this very process, so it cannot be deleted at
    // once.
    m_pProcess->deleteLater();
    m_pProcess = nullptr;
    apply({});
    m_pRetry->start(m_nRetryMs);
}

void JdTrackDevices::tell(JdDeviceSink *pSink, const QString &strSerial, const QString &strState)
{
    if (strState == QLatin1String("device"))
        pSink->cbDevChanged(strSerial, 1);
    else if (strState == QLatin1String("unauthorized"))
        pSink->cbDevChanged(strSerial, 2);
    else if (strState == QLatin1String("offline"))
        pSink->cbDevChanged(strSerial, 3);
    else if (strState == QLatin1String("authorizing") || strState == QLatin1String("connecting"))
        pSink->cbDevConnecting(strSerial);
}

void JdTrackDevices::apply(const JdTrackParser::Devices &devices)
{
    // Example: with A offline and B ready known, a list of A ready and C unauthorized gives
    // removed B, changed A to 1, added C, changed C to 2.
    QMap<QString, QString> now;
    for (const JdTrackParser::Device &device : devices) {
        if (JdAdb::isValidSerial(device.first))
            now.insert(device.first, device.second);
        else
            logUnusable();
    }
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (!now.contains(it.key()))
            m_pSink->cbDevRemoved(it.key());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto known = m_known.constFind(it.key());
        if (known == m_known.cend())
            m_pSink->cbDevAdded(it.key());
        if (known == m_known.cend() || known.value() != it.value())
            tell(m_pSink, it.key(), it.value());
    }
    m_known = now;
}

void JdTrackDevices::logUnusable()
{
    int nLeftOut = 0;
    if (m_log.pass("serial", nLeftOut))
        Log("JdManager", 2, "a device serial adb listed is not usable; left out (%d more since the last line)",
            nLeftOut);
}
