// The Wi-Fi control link against the fake phone agent on 127.0.0.2: the
// token handshake, when the link counts as connected, the command queue,
// the close, refusals and hostile frames, and the worker thread's end.

#include "FakeWifiPhone.h"
#include "Framework/YkProductInfo.h"
#include "MirrorManage/AgentCommand.h"
#include "MirrorManage/WiFi.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLatin1Char>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTcpServer>

namespace {
// The quote must be escaped inside the JSON message, and & and # have meanings of their own in
// URLs, so a token copied unescaped would not arrive as it was.
const QString kToken = QStringLiteral("T&ok\"en#1");
const int kWaitMs = 10000;

// Lets Qt do the escaping: a one-element array serialises as ["T&ok\"en#1"], and cutting the first
// and last character leaves the quoted string. That is why %1 has no quotes around it in the
// template. The tests compare text, so key order and spacing matter too.
QString tokenMessage(const QString &strToken)
{
    return QStringLiteral("{\"cmd\":\"CONN\",\"request\":{\"subcmd\":\"wifi\",\"token\":%1}}")
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{strToken}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
}

QString productName()
{
    return AgentCommand::productName(YkProductInfo::instance()->productNativeName(QString()));
}
} // namespace

// A link to an agent that has the token but has not answered it yet.
struct WaitingLink
{
    // Both spies are attached before start(), so even a signal sent at once is counted.
    WaitingLink()
        : agent(kToken, FakeWifiAgent::NeverAccept)
        , link(kToken, QStringLiteral("127.0.0.2"), agent.port())
        , connected(&link, &DC::WiFi::sgConnected)
        , disconnected(&link, &DC::WiFi::sgDisconnected)
    {
        link.start();
    }
    // Waits for exactly one message, which holds because this agent never accepts by itself and
    // the link sends nothing more until it is accepted. It returns a bool since QVERIFY can only
    // leave the test function it stands in.
    bool tokenArrived() { return QTest::qWaitFor([this] { return agent.received().size() == 1; }, kWaitMs); }

    // The order matters: the agent must be listening before the link asks for its port, and as
    // members are destroyed in reverse, it outlives the link.
    FakeWifiAgent agent;
    DC::WiFi link;
    QSignalSpy connected;
    QSignalSpy disconnected;
};

// QTest runs the private slots in the order declared here, and a slot ending in _data supplies the
// rows for its namesake. Q_OBJECT in a .cpp file is why the moc output is included at the end.
class tst_WifiLink : public QObject
{
    Q_OBJECT

private slots:
    void connectsOnlyAfterTheAgentAccepts();
    void commandsQueuedEarlyGoOutAfterAcceptOldestFirst();
    void closeWritesWhatIsQueuedThenDisconnects();
    void refusedLinksOnlyDisconnect_data();
    void refusedLinksOnlyDisconnect();
    void hostileFramesAreDropped();
    void hugeMessageEndsTheLink();
    void destroyingTheLinkClosesItAndEndsItsThread();
    void commandWithoutStartIsDropped();
};

void tst_WifiLink::connectsOnlyAfterTheAgentAccepts()
{
    WaitingLink waiting;
    QVERIFY(waiting.tokenArrived());
    FakeWifiAgent &agent = waiting.agent;
    DC::WiFi &link = waiting.link;
    QSignalSpy &connected = waiting.connected;
    // The upgrade alone is not enough: anyone may answer one.
    QCOMPARE(agent.received().first(), tokenMessage(kToken));
    // Something that must not happen cannot be waited for, so the test gives a premature signal
    // 300 ms to show up. qWait keeps the event loop running, so queued signals are delivered
    // meanwhile.
    QTest::qWait(300);
    QCOMPARE(connected.count(), 0);
    QVERIFY(!link.isConnected());

    agent.sendText(FakeWifiAgent::acceptMessage());
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kWaitMs);
    QVERIFY(link.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 2, kWaitMs);
    QCOMPARE(agent.received().at(1), productName());
    // A second accept changes nothing.
    agent.sendText(FakeWifiAgent::acceptMessage());
    QTest::qWait(300);
    QCOMPARE(connected.count(), 1);
}

// Expected at the agent: the token at index 0, then the two early commands in the order given, and
// the product name behind them, because it joins the queue only on the accept.
void tst_WifiLink::commandsQueuedEarlyGoOutAfterAcceptOldestFirst()
{
    FakeWifiAgent agent(kToken, FakeWifiAgent::NeverAccept);
    DC::WiFi link(kToken, QStringLiteral("127.0.0.2"), agent.port());
    link.start();
    link.sendCommand(QStringLiteral("resolution"), QStringLiteral("1280*720"));
    link.sendCommand(QStringLiteral("start"), QStringLiteral("mirror"));
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 1, kWaitMs);
    QTest::qWait(300);
    QCOMPARE(agent.received().size(), 1); // they wait for the accept
    agent.sendText(FakeWifiAgent::acceptMessage());
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 4, kWaitMs);
    QCOMPARE(agent.received().mid(1),
        QStringList({AgentCommand::resolution(1280, 720), AgentCommand::startMirror(), productName()}));

    // Queued to sent: within a poll period and the trip over loopback.
    const qint64 nQueuedMs = QDateTime::currentMSecsSinceEpoch();
    link.sendCommand(QStringLiteral("audio"), QStringLiteral("mute"));
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 5, kWaitMs);
    // Both times are wall-clock milliseconds. The figure is only logged; no limit is checked.
    qInfo("command queued to received by the agent: %lld ms", agent.lastReceivedMs() - nQueuedMs);
    QCOMPARE(agent.received().last(), AgentCommand::audio(true));
}

void tst_WifiLink::closeWritesWhatIsQueuedThenDisconnects()
{
    FakeWifiAgent agent(kToken);
    DC::WiFi link(kToken, QStringLiteral("127.0.0.2"), agent.port());
    QSignalSpy connected(&link, &DC::WiFi::sgConnected);
    QSignalSpy disconnected(&link, &DC::WiFi::sgDisconnected);
    link.start();
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kWaitMs);
    // The product name must be in before anything is queued, so that mid(2) below starts with this
    // test's own commands.
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 2, kWaitMs);
    link.sendCommand(QStringLiteral("permission"), QStringLiteral("audio"));
    link.stop();
    // A command given after stop() is still written, behind the close message: stop() takes its
    // place in the queue and does not empty it.
    link.sendCommand(QStringLiteral("start"), QStringLiteral("mirror"));
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(agent.closedConnections(), 1, kWaitMs);
    QCOMPARE(agent.received().mid(2),
        QStringList({AgentCommand::permission(), AgentCommand::close(), AgentCommand::startMirror()}));
    QVERIFY(!link.isConnected());
}

void tst_WifiLink::refusedLinksOnlyDisconnect_data()
{
    QTest::addColumn<int>("script");
    QTest::newRow("upgrade refused with 403") << int(FakeWifiAgent::Refuse403);
    // Script values are taken as zero or more, so -1 is free to mean that no agent is made.
    QTest::newRow("nothing listening") << -1;
}

void tst_WifiLink::refusedLinksOnlyDisconnect()
{
    QFETCH(int, script);
    int nPort = 0;
    // Declared ahead of the link, so the agent is still there when the link is destroyed.
    QScopedPointer<FakeWifiAgent> pAgent;
    if (script >= 0) {
        pAgent.reset(new FakeWifiAgent(kToken, FakeWifiAgent::Script(script)));
        nPort = pAgent->port();
    } else {
        // Listening without a port number makes the system choose a free one. Once probe is
        // destroyed nobody listens there, and the connection is refused.
        QTcpServer probe;
        probe.listen(FakeWifiAgent::phoneAddress());
        nPort = probe.serverPort(); // closed again when probe goes
    }
    DC::WiFi link(kToken, QStringLiteral("127.0.0.2"), nPort);
    QSignalSpy connected(&link, &DC::WiFi::sgConnected);
    QSignalSpy disconnected(&link, &DC::WiFi::sgDisconnected);
    link.start();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, kWaitMs);
    // Leaves time for a second sgDisconnected, which the count of 1 below would catch.
    QTest::qWait(200);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(disconnected.count(), 1);
}

void tst_WifiLink::hostileFramesAreDropped()
{
    WaitingLink waiting;
    QVERIFY(waiting.tokenArrived());
    FakeWifiAgent &agent = waiting.agent;
    QSignalSpy &connected = waiting.connected;
    QSignalSpy &disconnected = waiting.disconnected;
    agent.sendText(QStringLiteral("{{{not json"));
    // The brackets balance, so only the depth of 3000 is unusual; a parser that recurses without a
    // limit could exhaust its stack here.
    agent.sendText(QString(3000, QLatin1Char('[')) + QString(3000, QLatin1Char(']')));
    // Valid JSON, but an array where the link needs an object.
    agent.sendText(QStringLiteral("[\"CONN\"]"));
    // The right command, with a plain string as its response: not enough to count as an accept.
    agent.sendText(QStringLiteral("{\"cmd\":\"CONN\",\"response\":\"accept\"}"));
    // Contains the genuine accept text inside invalid JSON, so a mere search for that text would
    // be fooled.
    agent.sendText(QString(20, QLatin1Char('{')) + FakeWifiAgent::acceptMessage() + QString(20, QLatin1Char('}')));
    agent.sendBinary(QByteArray(1000, '\xff'));
    QTest::qWait(500);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(disconnected.count(), 0);
    // A genuine accept still works, which shows the link kept reading and the bad frames left no
    // state behind.
    agent.sendText(FakeWifiAgent::acceptMessage());
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kWaitMs);
}

void tst_WifiLink::hugeMessageEndsTheLink()
{
    WaitingLink waiting;
    QVERIFY(waiting.tokenArrived());
    // 4 * 1024 * 1024 is 4,194,304 characters, one byte each in UTF-8. Unlike the small bad
    // frames, a message of this size costs the connection.
    waiting.agent.sendText(QString(4 * 1024 * 1024, QLatin1Char('x')));
    QTRY_COMPARE_WITH_TIMEOUT(waiting.disconnected.count(), 1, kWaitMs);
    QCOMPARE(waiting.connected.count(), 0);
}

void tst_WifiLink::destroyingTheLinkClosesItAndEndsItsThread()
{
    FakeWifiAgent agent(kToken);
    {
        DC::WiFi link(kToken, QStringLiteral("127.0.0.2"), agent.port());
        QSignalSpy connected(&link, &DC::WiFi::sgConnected);
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kWaitMs);
        // Still zero here, so the one close counted after the scope can only come from the link's
        // destructor.
        QCOMPARE(agent.closedConnections(), 0);
        // leaves the scope: the link is destroyed while connected
    }
    QTRY_COMPARE_WITH_TIMEOUT(agent.closedConnections(), 1, kWaitMs);
}

void tst_WifiLink::commandWithoutStartIsDropped()
{
    FakeWifiAgent agent(kToken);
    {
        DC::WiFi link(kToken, QStringLiteral("127.0.0.2"), agent.port());
        link.sendCommand(QStringLiteral("start"), QStringLiteral("mirror"));
        // stop() must also return on a link whose thread never ran, and the queued command must
        // not open a connection by itself.
        link.stop();
        QVERIFY(!link.isConnected());
    }
    QTest::qWait(200);
    QCOMPARE(agent.connections(), 0);
}

QTEST_MAIN(tst_WifiLink)
#include "tst_WifiLink.moc"
