#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class JdAdbProcess;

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

    // One run: the arguments as given, at most nTimeoutMs, output cut at
    // kMaxOutput bytes.
    Result run(const QStringList &args, int nTimeoutMs) const;

    static constexpr int kMaxOutput = 1 << 20;
    static constexpr int kShortMs = 15000;
    static constexpr int kInstallMs = 180000;
    static constexpr int kKillServerMs = 2000;

private:
    bool runFor(const QString &strSerial, const QStringList &args, int nTimeoutMs, QByteArray *pOut = nullptr) const;

    QString m_strProgram;
    JdAdbProcess *m_pLogcat = nullptr;
};
