#pragma once

#include "MirrorManage/H264Splitter.h"
#include "MirrorManage/H264TrialDecoder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class JdAdb;
class LinkTimer;
class QProcess;
class QTcpServer;
class QTcpSocket;
class QTimer;

// An Android phone's screen without an app on the phone: Android's own
// screenrecord streams raw H.264 over adb, and this object serves it to
// the engine's mirror receiver as the framed stream a phone agent would
// send, on a port of the local host that takes one connection. screenrecord
// ends by itself at its time limit (about three minutes); a run that ends
// having sent pictures is started again at once, on the same connection,
// so the window keeps its last picture meanwhile and a recording runs on.
// The display's rotation is asked every kPollMs; a turn starts the stream
// again at the turned size. A stream that gives no picture in its first
// kFirstPictureMs, or whose phone adb no longer finds, ends at once (no
// run is tried again). The sound port takes its connection and closes
// it: this way carries no phone sound. Lives on one thread, with an event
// loop; adb runs as child processes.
class AdbScreenStream : public QObject
{
    Q_OBJECT
public:
    AdbScreenStream(const QString &strAdbProgram, const QString &strSerial, QObject *parent = nullptr);
    ~AdbScreenStream() override;

    // Asks the phone for its screen size and API level and opens the two
    // local ports; false when the phone did not answer.
    bool open();
    quint16 videoPort() const;
    quint16 audioPort() const;
    int sdkLevel() const { return m_nSdk; }
    // The picture size wanted, in the picture's present orientation.
    void setVideoSize(int nWidth, int nHeight);
    // The size the stream is asked for now (turned as the display is).
    QSize currentSize() const;
    void stop();
    // The phone left adb's device list: the stream ends now, no run is
    // tried again (a recording ends where the phone went).
    void deviceGone();
    // Whether the stream ended because the phone went.
    bool phoneGone() const { return m_bPhoneGone; }
    // adb's words for a phone it no longer has, in what a run wrote.
    static bool saysDeviceGone(const QByteArray &output);

    // The size asked of screenrecord for a wanted size: within the wire's
    // limits, the sides rounded down to multiples of 8 (what encoders take).
    static QSize streamSize(const QSize &wanted);
    // Bits per second for a picture of this size at 30 pictures a second.
    static int bitRateFor(const QSize &size);
    // Runs that end without a picture before the stream gives up.
    static constexpr int kMaxFailedRuns = 3;
    static constexpr int kRetryMs = 500;
    // How long a stream that never showed a picture waits for its first
    // (each run starts the wait again); a phone starts in a second or two.
    static constexpr int kFirstPictureMs = 8000;
    // The longest side first asked for; a phone's encoder may refuse more.
    static constexpr int kFirstLongSide = 1920;
    static constexpr int kFallbackLongSide = 1280;

signals:
    // The phone's stream could not be started again; the receiver was told
    // by the closed connection. bShown: a picture had been sent.
    void sgEnded(bool bShown);

private:
    void onVideoConnection();
    void onAudioConnection();
    void startRun();
    void onRunOutput();
    void onRunErrors();
    void onNoFirstPicture();
    void onRunFinished();
    void onQuiet();
    void pollRotation();
    void onRotationRead();
    void sendUnit(const H264Splitter::AccessUnit &unit);
    void writePacket(int nType, const QByteArray &payload);
    void restartRun();
    void endStream(const char *szWhy);
    int pollMs() const;

    JdAdb *m_pAdb;
    QString m_strSerial;
    QTcpServer *m_pVideoServer;
    QTcpServer *m_pAudioServer;
    QPointer<QTcpSocket> m_pVideo;
    QProcess *m_pRun = nullptr;
    QProcess *m_pRotationQuery = nullptr;
    QTimer *m_pPoll;
    QTimer *m_pQuiet;
    LinkTimer *m_pFirstPicture;
    QByteArray m_runErrors; // the end of what the run wrote to its errors
    H264Splitter m_splitter;
    H264TrialDecoder m_trial;
    QByteArray m_parameterSets; // the run's latest, for trial decodes
    QByteArray m_previous; // the picture before the held one
    QElapsedTimer m_clock;
    QSize m_natural; // the display in its natural orientation
    QSize m_wanted; // natural orientation
    QSize m_runSize; // what the running stream was asked for
    int m_nRotation = 0;
    int m_nSdk = 0;
    int m_nRunUnits = 0;
    int m_nFailedRuns = 0;
    int m_nRuns = 0;
    bool m_bShown = false;
    bool m_bRestartAsked = false;
    bool m_bWaitKey = false;
    bool m_bStopping = false;
    bool m_bPhoneGone = false;
};
