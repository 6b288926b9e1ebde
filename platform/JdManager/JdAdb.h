#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class JdAdbProcess;
class QProcess;

// The phone operations the USB link needs, each one run of the adb program
// with a fixed argument list (never a shell line on this computer), a time
// limit and a bound on the output kept. Serials and package names are
// checked before they reach an argument list; a bad one fails the call.
// One object per thread: the runs block the calling thread. Every run goes
// through JdAdbProcess (this user's own adb server, no adb left behind).
class JdAdb
{
public:
    struct Result {
        bool bRan = false; // the program started and ended within its time
        int nExit = -1;
        QByteArray out; // standard output then standard error, bounded
    };

    JdAdb();
    ~JdAdb();

    // The adb program: beside the program ("adb/adb" in its folder) when
    // there, else "adb" found on PATH.
    static QString defaultProgram();
    void setProgram(const QString &strPath) { m_strProgram = strPath; }
    QString program() const { return m_strProgram; }

    // adb's own serial characters: letters, digits and ". _ : -", not
    // starting with "-" (it would read as an option), at most 128 long.
    static bool isValidSerial(const QString &strSerial);
    // A Java package name: letters, digits, "_" and ".".
    static bool isValidPackage(const QString &strAppId);

    // The phone's log lines of one tag, written to a file until the phone
    // goes or stopLogcat/destruction.
    bool logcat(const QString &strSerial, const QString &strFile, const QString &strTag);
    void stopLogcat();
    bool dumpsysPackage(const QString &strSerial, const QString &strAppId, QByteArray &out);
    bool uninstall(const QString &strSerial, const QString &strAppId);
    bool install(const QString &strSerial, const QString &strApk, QByteArray &out);
    bool amRunning(const QString &strSerial, const QString &strAppId, QByteArray &out);
    bool amCurrentFocus(const QString &strSerial, QByteArray &out);
    bool amFocusApp(const QString &strSerial, const QString &strAppId, QByteArray &out);
    bool amStart(const QString &strSerial, const QString &strAppId, QByteArray &out);
    bool broadcastStop(const QString &strSerial, const QString &strAppId);
    bool broadcastStart(const QString &strSerial, const QString &strAppId, int nVideo, int nAudio, int nControl);
    bool forward(const QString &strSerial, int nLocal, int nRemote);
    bool refreshAdb(const QString &strSerial);
    bool reconnect(const QString &strSerial);
    bool killServer();

    // The phone's screen as a raw H.264 stream on standard output, from
    // Android's own screenrecord (no app on the phone): started with the
    // same program and surroundings as every other run, and left running
    // for the caller, who owns the process and reads its standard error
    // apart. screenrecord ends by itself at its time limit. Null when the
    // serial is refused or adb did not start.
    QProcess *startScreenRecord(const QString &strSerial, int nWidth, int nHeight, int nBitRate) const;
    // One query run in the background (the caller owns the process and
    // reads it when it ends); null when refused or not started.
    QProcess *startQuery(const QString &strSerial, const QStringList &args) const;
    // The same for a run that names no phone by serial.
    QProcess *startCommand(const QStringList &args) const { return startProcess(args); }
    static QStringList screenRecordArgs(int nWidth, int nHeight, int nBitRate);
    // "wm size": the display's size in its natural orientation (an
    // override the user set wins over the physical size).
    bool screenSize(const QString &strSerial, int &nWidth, int &nHeight) const;
    static bool parseScreenSize(const QByteArray &output, int &nWidth, int &nHeight);
    // The Android API level ("getprop ro.build.version.sdk"); 0 unknown.
    int sdkLevel(const QString &strSerial) const;
    static int parseSdkLevel(const QByteArray &output);
    // The display's rotation from "dumpsys input" (0 to 3 quarter turns);
    // -1 when the output names none.
    static QStringList orientationQuery();
    static int parseOrientation(const QByteArray &output);

    // One run: the arguments as given, at most nTimeoutMs, output cut at
    // kMaxOutput bytes.
    Result run(const QStringList &args, int nTimeoutMs) const;

    static constexpr int kMaxOutput = 1 << 20;
    static constexpr int kShortMs = 15000;
    static constexpr int kInstallMs = 180000;
    static constexpr int kKillServerMs = 2000;

private:
    QProcess *startProcess(const QStringList &args) const;
    bool runFor(const QString &strSerial, const QStringList &args, int nTimeoutMs, QByteArray *pOut = nullptr) const;

    QString m_strProgram;
    JdAdbProcess *m_pLogcat = nullptr;
};
