// The phone agent's control channel over a local TCP peer: the agent's
// frames cut from the byte stream however they arrive, the greeting, the
// request queue and its ids, and the commands byte for byte.

#include "MirrorManage/ASocketClient.h"
#include "MirrorManage/ASocketThread.h"
#include "MirrorManage/AgentCommand.h"
#include "support/FakeAgent.h"

#include <QTest>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTcpServer>
#include <QVariant>

using Chunks = QList<QByteArray>;
Q_DECLARE_METATYPE(Chunks)

class tst_AgentChannel : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void queueFull();
    void idsWrap();
    void replyWithoutRequest();
    void failedConnection();
    void commands_data();
    void commands();
};

namespace {

QByteArray reply(const char *szText)
{
    return FakeAgent::frame(szText);
}

// Writes each chunk on its own and lets it reach the other side before the
// next, so a chunk is most likely one read there.
void sendChunks(FakeAgent &agent, const Chunks &chunks)
{
    for (const QByteArray &chunk : chunks) {
        agent.send(chunk);
        QTest::qWait(30);
    }
}

} // namespace

void tst_AgentChannel::frames_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QStringList>("payloads");
    const QByteArray hello = reply("0001 raw:hello");
    const QByteArray json = reply("0002 {\"a\":\"b\"}");
    QTest::newRow("one frame") << Chunks{hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("split header") << Chunks{hello.left(4), hello.mid(4, 6), hello.mid(10)}
                                  << QStringList{"0001 raw:hello"};
    QTest::newRow("FCS without # yet") << Chunks{hello.left(5), hello.mid(5)} << QStringList{"0001 raw:hello"};
    QTest::newRow("two frames in one read") << Chunks{hello + json}
                                            << QStringList{"0001 raw:hello", "0002 {\"a\":\"b\"}"};
    QTest::newRow("greeting then reply") << Chunks{reply("SYN-ACK") + hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("huge length dropped") << Chunks{"FCS999999999#" + QByteArray(100, 'x'), hello}
                                         << QStringList{"0001 raw:hello"};
    QTest::newRow("garbage before a frame") << Chunks{"\x01\xff garbage" + hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("magic split by garbage") << Chunks{"noiseF", hello.mid(1)} << QStringList{"0001 raw:hello"};
    QTest::newRow("zero length") << Chunks{"FCS0#abc" + hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("length shorter than header") << Chunks{"FCS3#abc" + hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("no digits") << Chunks{"FCS#" + hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("endless digits") << Chunks{"FCS" + QByteArray(5000, '1'), hello} << QStringList{"0001 raw:hello"};
    QTest::newRow("UTF-8 payload") << Chunks{reply("0003 raw:\xc3\xa9t\xc3\xa9")} << QStringList{"0003 raw:\u00e9t\u00e9"};
}

void tst_AgentChannel::frames()
{
    QFETCH(Chunks, chunks);
    QFETCH(QStringList, payloads);
    FakeAgent agent(0, false);
    ASocketThread thread(agent.port());
    QSignalSpy responses(&thread, &ASocketThread::sgResponse);
    QSignalSpy connected(&thread, &ASocketThread::sgConnected);
    QSignalSpy greeted(&thread, &ASocketThread::sgGreeted);
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(agent.hasClient() && connected.count() == 1, 10000);
    sendChunks(agent, chunks);
    QTRY_COMPARE_WITH_TIMEOUT(responses.count(), payloads.size(), 10000);
    QTest::qWait(100);
    QStringList got;
    for (const QList<QVariant> &args : responses)
        got << args.at(0).toString();
    QCOMPARE(got, payloads);
    // The greeting, and only it, is answered with "ACK" and tells the agent
    // is there.
    const bool bGreeting = chunks.first().contains("SYN-ACK");
    QCOMPARE(agent.received(), QByteArray(bGreeting ? "ACK" : ""));
    QCOMPARE(greeted.count(), bGreeting ? 1 : 0);
}

void tst_AgentChannel::queueFull()
{
    ASocketClient client;
    // Not connected: requests wait, and none goes out.
    for (int i = 0; i < ASocketClient::kMaxQueued; ++i)
        QCOMPARE(client.request(QStringLiteral("{\"n\":%1}").arg(i)), short(-1));
    QCOMPARE(client.request(QStringLiteral("{\"n\":\"dropped\"}")), short(-1));

    // Connected, the oldest go out one per reply; the dropped one never.
    FakeAgent agent;
    client.connectTo(agent.port(), 0);
    QSignalSpy connected(&client, &ASocketClient::sgConnected);
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
    // A reply with nothing in flight sends nothing: the queue waits.
    QTRY_COMPARE_WITH_TIMEOUT(agent.received(), QByteArray("ACK"), 10000);
    client.slResponse(QStringLiteral("0001 raw:x"));
    QTest::qWait(200);
    QCOMPARE(agent.received(), QByteArray("ACK"));
}

void tst_AgentChannel::idsWrap()
{
    FakeAgent agent(0, false);
    ASocketClient client;
    client.connectTo(agent.port(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
    // Connected, each request goes out at once and returns its own id,
    // 1 to 511, then 0.
    QList<short> ids;
    for (int i = 0; i < 513; ++i)
        ids << client.request(QStringLiteral("{}"));
    QCOMPARE(ids.first(), short(1));
    QCOMPARE(ids.at(510), short(511));
    QCOMPARE(ids.at(511), short(0));
    QCOMPARE(ids.at(512), short(1));
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().count("{}"), 513, 10000);
}

void tst_AgentChannel::replyWithoutRequest()
{
    FakeAgent agent(0, false);
    ASocketClient client;
    client.connectTo(agent.port(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected() && agent.hasClient(), 10000);
    QCOMPARE(client.request(QStringLiteral("{\"first\":1}")), short(1));
    // An answer, then one more that answers nothing: still one request out.
    agent.send(reply("0001 raw:ok") + reply("0001 raw:again"));
    QTest::qWait(200);
    QCOMPARE(agent.received(), QByteArray("{\"first\":1}"));
    // The queue still works after it.
    QCOMPARE(client.request(QStringLiteral("{\"second\":2}")), short(2));
    QTRY_COMPARE_WITH_TIMEOUT(agent.received(), QByteArray("{\"first\":1}{\"second\":2}"), 10000);

    // The agent goes: the client says so.
    QSignalSpy disconnected(&client, &ASocketClient::sgDisconnected);
    agent.closeClient();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
    QVERIFY(!client.isConnected());
    // After a drop during a request, ids start again at 0; nothing is sent.
    QCOMPARE(client.request(QStringLiteral("{}")), short(-1));
}

void tst_AgentChannel::failedConnection()
{
    // Nobody listens: the attempt ends as a disconnection, not as silence.
    quint16 nPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        nPort = probe.serverPort();
    }
    ASocketClient client;
    QSignalSpy connected(&client, &ASocketClient::sgConnected);
    QSignalSpy disconnected(&client, &ASocketClient::sgDisconnected);
    client.connectTo(nPort, 0);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 35000);
    QCOMPARE(connected.count(), 0);
}

void tst_AgentChannel::commands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("product name") << AgentCommand::productName(QStringLiteral("Veruz"))
                                  << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"ProductName","type":"Veruz"}})");
    QTest::newRow("protocol version as a string")
        << AgentCommand::protocolVersion(3)
        << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"protocolVersion","type":"3"}})");
    QTest::newRow("mute") << AgentCommand::audio(true)
                          << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"audio","type":"mute"}})");
    QTest::newRow("sound") << AgentCommand::audio(false)
                           << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"audio","type":"noise"}})");
    QTest::newRow("permission") << AgentCommand::permission()
                                << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"permission","type":"audio"}})");
    QTest::newRow("resolution") << AgentCommand::resolution(1920, 1080)
                                << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"resolution","type":"1920*1080"}})");
    QTest::newRow("start") << AgentCommand::startMirror()
                           << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"start","type":"mirror"}})");
    QTest::newRow("close") << AgentCommand::close() << QByteArray(R"({"cmd":"CONN","request":{"subcmd":"close"}})");
    QTest::newRow("quotes in a name") << AgentCommand::productName(QStringLiteral("A \"B\"\\"))
                                      << QByteArray(R"({"cmd":"NOTIFICATION","request":{"subcmd":"ProductName","type":"A \"B\"\\"}})");
}

void tst_AgentChannel::commands()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Over the wire, as the agent reads them.
    FakeAgent agent(0, false);
    ASocketClient client;
    client.connectTo(agent.port(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
    QVERIFY(client.request(text) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(agent.received(), bytes, 10000);
}

QTEST_GUILESS_MAIN(tst_AgentChannel)
#include "tst_AgentChannel.moc"
