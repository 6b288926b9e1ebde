#pragma once

#include "MirrorManage/H264Splitter.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class MirrorWireServer;
class QFileSystemWatcher;
class QTemporaryDir;
class JdChildProcess;

// An iPhone's or iPad's screen through the AirPlay receiver packaged for
// the system (uxplay), run as a child of ours under the name and ports we
// choose, with no window and no sound output of its own. Its video branch
// hands the phone's H.264 unchanged to GStreamer's multifilesink, which
// writes each picture as a file of its own in a folder only this user can
// enter, under a passing name renamed when whole: every picture is taken
// whole as soon as it arrives (the receiver's own dump is written through
// an unflushed stdio buffer, which holds back the tail of the last picture
// before a still screen). The pictures are served to the engine's mirror
// receiver on the local host (MirrorWireServer). The child ends with this
// object (SIGTERM, then SIGKILL) and, by SIGKILL, with the thread that
// started it (the program killed included).
// The phone's sound is not taken: the receiver's dump of it is compressed
// frames without the headers a decoder needs. Lives on one thread, with an
// event loop.
class AirPlayStream : public QObject
{
    Q_OBJECT
public:
    explicit AirPlayStream(const QString &strName, QObject *parent = nullptr);
    ~AirPlayStream() override;

    // Finds the receiver, makes the pictures' folder, opens the local ports
    // and starts the receiver; false, with the reason in failure(), when
    // one fails.
    bool start();
    void stop();
    quint16 videoPort() const;
    quint16 audioPort() const;
    // The first of the three TCP and UDP ports the receiver listens on.
    quint16 basePort() const { return m_nBasePort; }
    QString failure() const { return m_strFailure; }
    qint64 childPid() const;

    // The receiver program on PATH; empty when it is not installed.
    static QString program();
    // strFolder: where the pictures go; it holds no '"', '\\' or '%'.
    static QStringList arguments(const QString &strName, quint16 nBasePort, const QString &strFolder);
    // The first base port from nFrom on whose three TCP and UDP ports are
    // free on this computer; 0 when none of a few tries is.
    static quint16 freeBasePort(quint16 nFrom);

    static constexpr quint16 kFirstPort = 7000;
    // The receiver's grace on SIGTERM before SIGKILL.
    static constexpr int kGraceMs = 1500;
    // Bytes from the receiver with no picture in them before it counts as
    // sending something that is not H.264.
    static constexpr qint64 kMaxBytesWithoutPicture = 4 * 1024 * 1024;
    // Picture files the receiver keeps before it removes the oldest (we
    // fell that far behind): 20 seconds of pictures.
    static constexpr int kMaxFiles = 600;

signals:
    // The receiver ended or sent what is not a picture; the stream stopped.
    void sgFailed(QString strWhy);

private:
    bool watchFolder();
    void onFolderChanged();
    void takeFile(const QString &strPath, qint64 nNumber);
    void onChildOutput();
    void onChildEnded();
    void takeUnit(const H264Splitter::AccessUnit &unit);
    void fail(const QString &strWhy);

    QString m_strName;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QFileSystemWatcher *m_pWatcher = nullptr;
    MirrorWireServer *m_pServer;
    JdChildProcess *m_pChild = nullptr;
    H264Splitter m_splitter;
    QSize m_size;
    QByteArray m_lastOutput; // the child's last lines, for the reason
    QString m_strFailure;
    quint16 m_nBasePort = 0;
    qint64 m_nBytesWithoutPicture = 0;
    qint64 m_nNextFile = 0; // the number of the picture file due next
    bool m_bWaitKey = false; // pictures were lost: on from the next key one
    bool m_bStopping = false;
};
