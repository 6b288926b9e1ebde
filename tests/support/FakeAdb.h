#pragma once

// The test's side of the fake adb program (fake_adb.cpp): every run of
// "adb" asks this object, which logs the arguments and answers from a
// scenario. Rules are tried in order; the first whose words all appear in
// the arguments answers; no rule: empty output, exit 0. A rule may hold its
// run open ("track-devices") for pushes. Lives on the test's main thread,
// which must process events while the code under test runs adb.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

class FakeAdb : public QObject
{
public:
    struct Reply {
        QByteArray out;
        int nExit = 0;
        bool bHold = false; // keep the run going (pushes reach it)
        // The run streams the phone's screen as screenrecord does (made by
        // ffmpeg, see fake_adb.cpp).
        bool bScreen = false;
        // Standard error bytes, written before the output.
        QByteArray err{};
    };
    using Handler = std::function<Reply(const QStringList &args)>;

    FakeAdb()
    {
        m_strName = QStringLiteral("fake-adb-") + QUuid::createUuid().toString(QUuid::Id128);
        m_server.listen(m_strName);
        qputenv("FAKE_ADB_SOCKET", m_strName.toLocal8Bit());
        connect(&m_server, &QLocalServer::newConnection, this, &FakeAdb::onConnection);
    }
    ~FakeAdb() override
    {
        qunsetenv("FAKE_ADB_SOCKET");
        for (const QPointer<QLocalSocket> &pSocket : qAsConst(m_held)) {
            if (pSocket)
                pSocket->abort();
        }
    }

    // The fake adb program built beside the tests.
    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/adb/adb"); }

    // Answers runs whose arguments contain every word of strWords (split at
    // spaces) with the reply.
    void on(const QString &strWords, const Reply &reply)
    {
        on(strWords, [reply](const QStringList &) { return reply; });
    }
    void on(const QString &strWords, const Handler &handler)
    {
        m_rules.append({strWords.split(QLatin1Char(' '), Qt::SkipEmptyParts), handler});
    }
    void clearRules() { m_rules.clear(); }

    QList<QStringList> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // The calls as lines, arguments joined by spaces.
    QStringList callLines() const
    {
        QStringList lines;
        for (const QStringList &args : calls())
            lines << args.join(QLatin1Char(' '));
        return lines;
    }
    void clearCalls()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }
    // Sends bytes to every held run.
    void push(const QByteArray &out)
    {
        for (const QPointer<QLocalSocket> &pSocket : qAsConst(m_held)) {
            if (pSocket)
                send(pSocket, QJsonObject{{QStringLiteral("out"), QString::fromLatin1(out.toBase64())}});
        }
    }
    // "adb track-devices" output of one device list.
    static QByteArray trackList(const QList<QPair<QString, QString>> &devices)
    {
        QByteArray payload;
        for (const auto &device : devices)
            payload += device.first.toUtf8() + '\t' + device.second.toUtf8() + '\n';
        return QByteArray::number(payload.size(), 16).rightJustified(4, '0') + payload;
    }

    // A phone with wireless debugging on (Android 11 and later) at strHost:
    // "pair" and "connect" answered as adb 30 and later print them (exit
    // code 0 also when they fail), the connected phone listed by "devices"
    // and pushed to held "track-devices" runs, its screen streamed over its
    // serial "HOST:PORT". Pairing needs the code at the pairing port;
    // connecting needs a paired computer at the connection port.
    // "mdns services" lists another phone's offers always, this phone's
    // connection once paired, and its pairing offer under the name of a QR
    // code it scanned (scan()), from the given poll on, until paired.
    struct WirelessPhone {
        QString strHost;
        int nPairPort = 0;
        QString strCode;
        int nPort = 0;
        bool bPaired = false;
        bool bConnected = false;
        QString strScannedName;
        QString strScannedPassword;
        int nPollsToOffer = 0;
        // This phone's offers listed with the type's final dot.
        bool bTypesWithDot = false;
        // Reads "WIFI:T:ADB;S:<name>;P:<password>;;" as the phone's camera would.
        bool scan(const QString &strQrText, int nPollsBefore)
        {
            const QRegularExpression re(QStringLiteral("^WIFI:T:ADB;S:([^;]+);P:([^;]+);;$"));
            const QRegularExpressionMatch match = re.match(strQrText);
            if (!match.hasMatch())
                return false;
            strScannedName = match.captured(1);
            strScannedPassword = match.captured(2);
            nPollsToOffer = nPollsBefore;
            return true;
        }
        QString pairAddress() const { return strHost + ':' + QString::number(nPairPort); }
        QString serial() const { return strHost + ':' + QString::number(nPort); }
    };
    std::shared_ptr<WirelessPhone> addWirelessPhone(const QString &strHost, int nPairPort, const QString &strCode, int nPort)
    {
        auto pPhone = std::make_shared<WirelessPhone>();
        *pPhone = WirelessPhone{strHost, nPairPort, strCode, nPort};
        on("pair", [pPhone](const QStringList &args) {
            if (args.value(1) != pPhone->pairAddress())
                return Reply{"Failed: Unable to start pairing client.\n"};
            const bool bScanned = !pPhone->strScannedPassword.isEmpty() && pPhone->nPollsToOffer < 0;
            if (args.value(2) != pPhone->strCode && !(bScanned && args.value(2) == pPhone->strScannedPassword))
                return Reply{"Failed: Wrong password or connection was dropped.\n"};
            pPhone->bPaired = true;
            return Reply{"Successfully paired to " + pPhone->pairAddress().toUtf8() + " [guid=adb-R58M20-x9Qk2b]\n"};
        });
        on("connect", [this, pPhone](const QStringList &args) {
            const QByteArray address = args.value(1).toUtf8();
            if (args.value(1) != pPhone->serial())
                return Reply{"failed to connect to '" + address + "': Connection refused\n"};
            if (!pPhone->bPaired)
                return Reply{"failed to authenticate to " + address + "\n"};
            const bool bAgain = pPhone->bConnected;
            pPhone->bConnected = true;
            push(trackList({{pPhone->serial(), QStringLiteral("device")}}));
            return Reply{(bAgain ? "already connected to " : "connected to ") + address + "\n"};
        });
        on("disconnect", [pPhone](const QStringList &args) {
            if (args.value(1) != pPhone->serial() || !pPhone->bConnected)
                return Reply{"error: no such device '" + args.value(1).toUtf8() + "'\n", 1};
            pPhone->bConnected = false;
            return Reply{"disconnected " + args.value(1).toUtf8() + "\n"};
        });
        on("mdns services", [pPhone](const QStringList &) {
            QByteArray out = "List of discovered mdns services\n"
                             "adb-OTHER1-aa11bb\t_adb-tls-connect._tcp\t192.168.1.77:40001\n"
                             "tessaryn-Zz9yX8wV7u\t_adb-tls-pairing._tcp\t192.168.1.77:40002\n";
            const QByteArray host = pPhone->strHost.toUtf8();
            // As adb's Bonjour back end writes them: the type a full name.
            const QByteArray dot = pPhone->bTypesWithDot ? "." : "";
            if (pPhone->bPaired)
                out += "adb-R58M20-x9Qk2b\t_adb-tls-connect._tcp" + dot + '\t' + host + ':'
                    + QByteArray::number(pPhone->nPort) + '\n';
            else if (!pPhone->strScannedName.isEmpty() && pPhone->nPollsToOffer-- <= 0)
                out += pPhone->strScannedName.toUtf8() + "\t_adb-tls-pairing._tcp" + dot + '\t' + host + ':'
                    + QByteArray::number(pPhone->nPairPort) + '\n';
            return Reply{out};
        });
        on("devices", [pPhone](const QStringList &args) {
            QByteArray out = "List of devices attached\n";
            if (args.size() == 1 && pPhone->bConnected)
                out += pPhone->serial().toUtf8() + "\tdevice\n";
            return Reply{out + "\n"};
        });
        const QString strSerial = QStringLiteral("-s ") + pPhone->serial() + ' ';
        on(strSerial + "wm size", Reply{"Physical size: 720x1280\n"});
        on(strSerial + "getprop ro.build.version.sdk", Reply{"31\n"});
        on(strSerial + "dumpsys input", Reply{"    SurfaceOrientation: 0\n"});
        Reply screen;
        screen.bScreen = true;
        on(strSerial + "exec-out screenrecord", [pPhone, screen](const QStringList &) {
            Reply gone{QByteArray(), 1};
            gone.err = "error: device '" + pPhone->serial().toUtf8() + "' not found\n";
            return pPhone->bConnected ? screen : gone;
        });
        return pPhone;
    }

private:
    struct Rule {
        QStringList words;
        Handler handler;
    };

    void onConnection()
    {
        while (QLocalSocket *pSocket = m_server.nextPendingConnection()) {
            connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
            connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { onRequest(pSocket); });
        }
    }

    void onRequest(QLocalSocket *pSocket)
    {
        if (!pSocket->canReadLine())
            return;
        QStringList args;
        for (const QJsonValue &value : QJsonDocument::fromJson(pSocket->readLine()).array())
            args << value.toString();
        {
            QMutexLocker lock(&m_mutex);
            m_calls << args;
        }
        const Reply reply = answer(args);
        if (reply.bScreen) {
            send(pSocket, QJsonObject{{QStringLiteral("screen"), true}});
            return;
        }
        if (!reply.err.isEmpty())
            send(pSocket, QJsonObject{{QStringLiteral("err"), QString::fromLatin1(reply.err.toBase64())}});
        if (!reply.out.isEmpty())
            send(pSocket, QJsonObject{{QStringLiteral("out"), QString::fromLatin1(reply.out.toBase64())}});
        if (reply.bHold) {
            m_held << QPointer<QLocalSocket>(pSocket);
            return;
        }
        send(pSocket, QJsonObject{{QStringLiteral("exit"), reply.nExit}});
    }

    Reply answer(const QStringList &args) const
    {
        for (const Rule &rule : m_rules) {
            bool bAll = true;
            for (const QString &strWord : rule.words)
                bAll = bAll && args.contains(strWord);
            if (bAll)
                return rule.handler(args);
        }
        return Reply();
    }

    static void send(QLocalSocket *pSocket, const QJsonObject &message)
    {
        pSocket->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        pSocket->flush();
    }

    QString m_strName;
    QLocalServer m_server;
    QList<Rule> m_rules;
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
    QList<QPointer<QLocalSocket>> m_held;
};
