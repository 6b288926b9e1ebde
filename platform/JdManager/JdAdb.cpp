/*
 * Runs the adb tool for one device at a time and turns its output into values. Short commands go
 * through runFor, which checks the serial, and run, which blocks until adb ends or the time is up.
 * Long-lived ones are started and left running: logcat in m_pLogcat, which this object owns, and
 * streams or queries from startQuery, which pass to the caller. The parse functions work on text
 * alone and need no device. Serials and package names are checked before they reach a command
 * line.
 */
#include "JdManager/JdAdb.h"

#include "JdManager/JdAdbProcess.h"

#include "Utility/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cctype>

namespace {

QStringList withSerial(const QString &strSerial, const QStringList &args)
{
    // adb expects its global options ahead of the command word, so the serial goes first.
    return QStringList{QStringLiteral("-s"), strSerial} + args;
}

// Keeps only the lines naming the window or app in front.
QByteArray focusLines(const QByteArray &dump)
{
    QByteArray lines;
    for (const QByteArray &line : dump.split('\n')) {
        // The trim also drops the carriage return some devices put at the line end.
        if (line.contains("mCurrentFocus") || line.contains("mFocusedApp"))
            lines += line.trimmed() + '\n';
    }
    return lines;
}

} // namespace

// The program is looked up once, so an adb installed later is not noticed by this object. The
// lookup needs the application object to exist.
JdAdb::JdAdb()
    : m_strProgram(defaultProgram())
{
}

JdAdb::~JdAdb()
{
    stopLogcat();
}

QString JdAdb::defaultProgram()
{
    // An adb shipped beside the program wins over one on the search path. If neither is found, the
    // bare name is returned and the failure shows up when run tries to start it.
    const QString strBeside = QCoreApplication::applicationDirPath() + QStringLiteral("/adb/adb");
    if (QFileInfo(strBeside).isExecutable())
        return strBeside;
    const QString strOnPath = QStandardPaths::findExecutable(QStringLiteral("adb"));
    return strOnPath.isEmpty() ? QStringLiteral("adb") : strOnPath;
}

bool JdAdb::isValidSerial(const QString &strSerial)
{
    // "\z", not "$": "$" also matches before a line break at the end.
    static const QRegularExpression s_re(QStringLiteral("^[A-Za-z0-9._:][A-Za-z0-9._:\\-]{0,127}\\z"));
    return s_re.match(strSerial).hasMatch();
}

// "com.example.app" passes; "com..app" and "1app" do not. The narrow alphabet matters because "adb
// shell" joins its arguments into one line for the device's shell, where a space or semicolon
// would have a meaning.
bool JdAdb::isValidPackage(const QString &strAppId)
{
    static const QRegularExpression s_re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)*\\z"));
    return strAppId.size() <= 255 && s_re.match(strAppId).hasMatch();
}

JdAdb::Result JdAdb::run(const QStringList &args, int nTimeoutMs) const
{
    Result result;
    JdAdbProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Starting has its own wait and the clock below begins after it, so a call can last nearly
    // twice nTimeoutMs.
    if (!process.launch(m_strProgram, args) || !process.waitForStarted(nTimeoutMs)) {
        Log("JdManager", 2, "adb did not start: %s", qPrintable(m_strProgram));
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    // Read as it comes so a chatty adb never fills the pipe; keep a bounded part.
    while (process.state() != QProcess::NotRunning) {
        const qint64 nLeft = nTimeoutMs - clock.elapsed();
        if (nLeft <= 0)
            break;
        // Waits in slices of at most 200 ms so the state is checked again soon: with 5000 ms
        // allowed and 4900 gone, this waits up to 100.
        process.waitForReadyRead(int(qMin<qint64>(nLeft, 200)));
        const QByteArray chunk = process.readAll();
        if (result.out.size() < kMaxOutput)
            result.out += chunk.left(kMaxOutput - result.out.size());
    }
    if (process.state() != QProcess::NotRunning) {
        // The command's name only: its other arguments may hold a secret
        // (the pairing code of "pair HOST:PORT CODE").
        const int nCommand = args.value(0) == QLatin1String("-s") ? 2 : 0;
        Log("JdManager", 2, "adb %s took longer than %d ms", qPrintable(args.value(nCommand)), nTimeoutMs);
        process.stop();
        return result;
    }
    // Output that arrived between the last read and the end of the process is still waiting here.
    const QByteArray rest = process.readAll();
    if (result.out.size() < kMaxOutput)
        result.out += rest.left(kMaxOutput - result.out.size());
    // A crash leaves bRan false; an error that adb reports itself leaves it true with a nonzero
    // nExit. runFor needs both to be good.
    result.bRan = process.exitStatus() == QProcess::NormalExit;
    result.nExit = process.exitCode();
    return result;
}

bool JdAdb::runFor(const QString &strSerial, const QStringList &args, int nTimeoutMs, QByteArray *pOut) const
{
    if (!isValidSerial(strSerial)) {
        Log("JdManager", 2, "refused a device serial adb does not use");
        return false;
    }
    const Result result = run(withSerial(strSerial, args), nTimeoutMs);
    // Filled on failure too, so the caller can show adb's error text, which run merges into the
    // output. After a refused serial pOut is left as it was.
    if (pOut)
        *pOut = result.out;
    return result.bRan && result.nExit == 0;
}

bool JdAdb::logcat(const QString &strSerial, const QString &strFile, const QString &strTag)
{
    static const QRegularExpression s_reTag(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!isValidSerial(strSerial) || !s_reTag.match(strTag).hasMatch())
        return false;
    // One logcat at a time. The checks come first, so a refused call leaves the running one alone.
    stopLogcat();
    m_pLogcat = new JdAdbProcess;
    // Writing straight to the file means there is no pipe to drain; Append keeps the lines of
    // earlier runs.
    m_pLogcat->setStandardOutputFile(strFile, QIODevice::Append);
    m_pLogcat->setStandardErrorFile(QProcess::nullDevice());
    // The filter shows one tag at every level and silences the rest: "Agent" becomes "Agent:V
    // *:S". After a failed start the object stays in m_pLogcat until the next stopLogcat deletes
    // it.
    return m_pLogcat->launch(m_strProgram,
               withSerial(strSerial, {QStringLiteral("logcat"), QStringLiteral("-v"), QStringLiteral("time"),
                                         strTag + ":V", QStringLiteral("*:S")}))
        && m_pLogcat->waitForStarted(kShortMs);
}

void JdAdb::stopLogcat()
{
    if (!m_pLogcat)
        return;
    m_pLogcat->stop();
    delete m_pLogcat;
    // Cleared so that a further call, such as the destructor's, returns at once.
    m_pLogcat = nullptr;
}

bool JdAdb::dumpsysPackage(const QString &strSerial, const QString &strAppId, QByteArray &out)
{
    if (!isValidPackage(strAppId))
        return false;
    return runFor(strSerial, {"shell", "dumpsys", "package", strAppId}, kShortMs, &out);
}

bool JdAdb::uninstall(const QString &strSerial, const QString &strAppId)
{
    return isValidPackage(strAppId) && runFor(strSerial, {"uninstall", strAppId}, kShortMs * 4);
}

bool JdAdb::install(const QString &strSerial, const QString &strApk, QByteArray &out)
{
    // The package path is absolute: it never reads as an adb option.
    const bool bOk = runFor(strSerial, {"install", "-r", QDir::toNativeSeparators(strApk)}, kInstallMs, &out);
    return bOk;
}

bool JdAdb::amRunning(const QString &strSerial, const QString &strAppId, QByteArray &out)
{
    if (!isValidPackage(strAppId))
        return false;
    // pidof ends with 1 and says nothing when the agent does not run: the
    // query still ran.
    if (!isValidSerial(strSerial))
        return false;
    // Calls run directly because runFor would report exit code 1 as a failure.
    const Result result = run(withSerial(strSerial, {"shell", "pidof", strAppId}), kShortMs);
    out = result.out.trimmed();
    // "4312" with code 0 and silence with code 1 both count as an answer. Code 1 with text is an
    // error message, since run merges the error channel, and gives false.
    return result.bRan && (result.nExit == 0 || (result.nExit == 1 && out.isEmpty()));
}

bool JdAdb::amCurrentFocus(const QString &strSerial, QByteArray &out)
{
    QByteArray dump;
    const bool bOk = runFor(strSerial, {"shell", "dumpsys", "window", "displays"}, kShortMs, &dump);
    out = focusLines(dump);
    return bOk;
}

bool JdAdb::amFocusApp(const QString &strSerial, const QString &strAppId, QByteArray &out)
{
    if (!isValidPackage(strAppId))
        return false;
    // The reorder flag brings an activity that is already running to the front instead of starting
    // another; otherwise this matches amStart.
    return runFor(strSerial,
        {"shell", "am", "start", "--activity-reorder-to-front", "-a", "android.intent.action.MAIN", "-c",
            "android.intent.category.LAUNCHER", "-p", strAppId},
        kShortMs, &out);
}

bool JdAdb::amStart(const QString &strSerial, const QString &strAppId, QByteArray &out)
{
    if (!isValidPackage(strAppId))
        return false;
    return runFor(strSerial,
        {"shell", "am", "start", "-a", "android.intent.action.MAIN", "-c", "android.intent.category.LAUNCHER", "-p",
            strAppId},
        kShortMs, &out);
}

bool JdAdb::broadcastStop(const QString &strSerial, const QString &strAppId)
{
    if (!isValidPackage(strAppId))
        return false;
    // The action is built from the package name, as in "com.example.app.STOP", and -p limits
    // delivery to that package. True means the command ended well, not that the app acted on it.
    return runFor(strSerial, {"shell", "am", "broadcast", "-a", strAppId + ".STOP", "-p", strAppId}, kShortMs);
}

bool JdAdb::broadcastStart(const QString &strSerial, const QString &strAppId, int nVideo, int nAudio, int nControl)
{
    if (!isValidPackage(strAppId))
        return false;
    // Each --ei takes a name and an integer, so the three numbers arrive as int extras.
    return runFor(strSerial,
        {"shell", "am", "broadcast", "-a", strAppId + ".START", "-p", strAppId, "--ei", "video",
            QString::number(nVideo), "--ei", "audio", QString::number(nAudio), "--ei", "control",
            QString::number(nControl)},
        kShortMs);
}

bool JdAdb::forward(const QString &strSerial, int nLocal, int nRemote)
{
    // Port 0 is refused as well: adb would pick a free local port itself, and the caller would not
    // learn which.
    if (nLocal <= 0 || nLocal > 65535 || nRemote <= 0 || nRemote > 65535)
        return false;
    return runFor(strSerial,
        {"forward", QStringLiteral("tcp:%1").arg(nLocal), QStringLiteral("tcp:%1").arg(nRemote)}, kShortMs);
}

bool JdAdb::refreshAdb(const QString &strSerial)
{
    // With "device" the connection is reset from the phone's side; reconnect below does it from
    // the host's side.
    return runFor(strSerial, {"reconnect", "device"}, kShortMs);
}

bool JdAdb::reconnect(const QString &strSerial)
{
    return runFor(strSerial, {"reconnect"}, kShortMs);
}

bool JdAdb::killServer()
{
    // Logcat is a client of the server, so it ends first, even when the server is then left
    // running.
    stopLogcat();
    // A server the user runs himself stays; ours ends, or is left after a
    // short wait (the program's end must not wait on a stuck adb).
    if (!JdAdbProcess::usesPrivateServer())
        return true;
    const Result result = run({QStringLiteral("kill-server")}, kKillServerMs);
    return result.bRan && result.nExit == 0;
}

// ---- The screen stream and its queries ----

namespace {

// A rotation word: "0" to "3" quarter turns, or degrees at its end
// ("ROTATION_90", "Rotation270"); -1 when neither.
int rotationWord(const QByteArray &word)
{
    bool bOk = false;
    // A bare number counts quarter turns, so "3" gives 3 but "90" alone gives -1.
    const int nValue = word.toInt(&bOk);
    if (bOk)
        return nValue >= 0 && nValue <= 3 ? nValue : -1;
    // The digit check keeps a short ending from matching inside a longer number: "ROTATION_270"
    // gives 3, while "ROTATION_10" ends in "0" but has a digit before it and gives -1.
    for (int nQuarter = 3; nQuarter >= 0; --nQuarter) {
        const QByteArray degrees = QByteArray::number(nQuarter * 90);
        if (word.endsWith(degrees) && (word.size() == degrees.size() || !std::isdigit(static_cast<unsigned char>(
                                            word.at(word.size() - degrees.size() - 1)))))
            return nQuarter;
    }
    return -1;
}

// The word after strKey on the line, up to a space, comma or bracket.
QByteArray valueAfter(const QByteArray &line, const QByteArray &key)
{
    // "orientation=1, x" gives "1". A missing key, or a sign such as "-" right after it, gives an
    // empty word, which rotationWord turns into -1.
    const int nAt = line.indexOf(key);
    if (nAt < 0)
        return {};
    int nStart = nAt + key.size();
    while (nStart < line.size() && line.at(nStart) == ' ')
        ++nStart;
    int nEnd = nStart;
    while (nEnd < line.size() && nEnd - nStart < 32
        && (std::isalnum(static_cast<unsigned char>(line.at(nEnd))) || line.at(nEnd) == '_'))
        ++nEnd;
    return line.mid(nStart, nEnd - nStart);
}

} // namespace

// The caller owns the returned process and has to read and end it; no time limit applies once it
// has started. Null means it did not start.
QProcess *JdAdb::startProcess(const QStringList &args) const
{
    // Through the one launcher, so that the stream talks to this user's own
    // adb server and ends with the program.
    auto *pProcess = new JdAdbProcess;
    // Errors apart from the output: the caller reads adb's words there
    // (a phone it no longer finds) without them in the stream.
    pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    if (!pProcess->launch(m_strProgram, args, QIODevice::ReadOnly) || !pProcess->waitForStarted(kShortMs)) {
        Log("JdManager", 2, "adb did not start: %s", qPrintable(m_strProgram));
        delete pProcess;
        return nullptr;
    }
    return pProcess;
}

QStringList JdAdb::screenRecordArgs(int nWidth, int nHeight, int nBitRate)
{
    // exec-out passes the bytes through unchanged, whereas a shell with a terminal may rewrite
    // line ends and spoil the video.
    QStringList args{QStringLiteral("exec-out"), QStringLiteral("screenrecord"), QStringLiteral("--output-format=h264")};
    // A size needs both sides above 0; otherwise the option is left out and the device chooses.
    // 720, 1560 and 4000000 give "--size 720x1560 --bit-rate 4000000 -".
    if (nWidth > 0 && nHeight > 0)
        args << QStringLiteral("--size") << QStringLiteral("%1x%2").arg(nWidth).arg(nHeight);
    if (nBitRate > 0)
        args << QStringLiteral("--bit-rate") << QString::number(nBitRate);
    // "-": the stream goes to standard output.
    args << QStringLiteral("-");
    return args;
}

QProcess *JdAdb::startScreenRecord(const QString &strSerial, int nWidth, int nHeight, int nBitRate) const
{
    return startQuery(strSerial, screenRecordArgs(nWidth, nHeight, nBitRate));
}

QProcess *JdAdb::startQuery(const QString &strSerial, const QStringList &args) const
{
    // Checked here because this path does not go through runFor.
    if (!isValidSerial(strSerial)) {
        Log("JdManager", 2, "refused a device serial adb does not use");
        return nullptr;
    }
    return startProcess(withSerial(strSerial, args));
}

bool JdAdb::parseScreenSize(const QByteArray &output, int &nWidth, int &nHeight)
{
    // "Physical size: 1080x2340", then "Override size: 720x1560" when set.
    static const QRegularExpression s_re(QStringLiteral("^(Physical|Override) size: *([0-9]{1,5})x([0-9]{1,5}) *$"),
        QRegularExpression::MultilineOption);
    bool bFound = false;
    QRegularExpressionMatchIterator it = s_re.globalMatch(QString::fromLatin1(output.left(4096)));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int nW = match.captured(2).toInt();
        const int nH = match.captured(3).toInt();
        // A size outside 16 to 16384 on either side is skipped, and a later line may still supply
        // one.
        if (nW < 16 || nH < 16 || nW > 16384 || nH > 16384)
            continue;
        // An override wins in either order: 1080x2340 followed by an override of 720x1560 gives
        // 720x1560. If no line fits, the caller's values stay as they were.
        if (bFound && match.captured(1) == QLatin1String("Physical"))
            continue;
        nWidth = nW;
        nHeight = nH;
        bFound = true;
    }
    return bFound;
}

bool JdAdb::screenSize(const QString &strSerial, int &nWidth, int &nHeight) const
{
    QByteArray out;
    return runFor(strSerial, {"shell", "wm", "size"}, kShortMs, &out) && parseScreenSize(out, nWidth, nHeight);
}

int JdAdb::parseSdkLevel(const QByteArray &output)
{
    bool bOk = false;
    const int nLevel = output.trimmed().toInt(&bOk);
    // "34" with a line break gives 34; words, 0 or 1000 give 0, which stands for unknown.
    return bOk && nLevel > 0 && nLevel < 1000 ? nLevel : 0;
}

int JdAdb::sdkLevel(const QString &strSerial) const
{
    QByteArray out;
    if (!runFor(strSerial, {"shell", "getprop", "ro.build.version.sdk"}, kShortMs, &out))
        return 0;
    return parseSdkLevel(out);
}

// The arguments whose output parseOrientation reads, without the serial, which startQuery adds.
QStringList JdAdb::orientationQuery()
{
    return {QStringLiteral("shell"), QStringLiteral("dumpsys"), QStringLiteral("input")};
}

int JdAdb::parseOrientation(const QByteArray &output)
{
    // The built-in display's viewport first ("Viewport INTERNAL: ...,
    // orientation=1, ..."), else the touch screen's "SurfaceOrientation".
    int nSurface = -1;
    for (const QByteArray &line : output.left(kMaxOutput).split('\n')) {
        // A readable viewport value ends the search at once; an unreadable one lets it go on.
        if (line.contains("Viewport INTERNAL") || line.contains("Viewport DISPLAY_TYPE_INTERNAL")) {
            const int nValue = rotationWord(valueAfter(line, "orientation="));
            if (nValue >= 0)
                return nValue;
        }
        // Keeps the first readable value but does not return it yet, as a viewport line may
        // follow. With neither found the result is -1.
        if (nSurface < 0 && line.contains("SurfaceOrientation:"))
            nSurface = rotationWord(valueAfter(line, "SurfaceOrientation:"));
    }
    return nSurface;
}
