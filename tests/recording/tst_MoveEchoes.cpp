// Which reported places of the recording bar are late reports of places the
// program asked for (left alone) and which are moves of the window manager
// or the user (held on the display): a table of asked places with their
// times, then a report and the answer expected.
#include "recording/core/MoveEchoes.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QTest>

using Asks = QList<QPair<QPoint, qint64>>;
Q_DECLARE_METATYPE(Asks)

class tst_MoveEchoes : public QObject
{
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
};

void tst_MoveEchoes::reports_data()
{
    QTest::addColumn<Asks>("asked");
    QTest::addColumn<QPoint>("reported");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<bool>("echo");
    const Asks pastThenHeld = {{{-250, 300}, 0}, {{0, 300}, 0}, {{1800, 300}, 5}, {{1414, 300}, 5}};
    QTest::newRow("an earlier asked place reported late") << pastThenHeld << QPoint(-250, 300) << qint64(40) << true;
    QTest::newRow("the last asked place") << pastThenHeld << QPoint(1414, 300) << qint64(60) << true;
    QTest::newRow("a place nobody asked for") << pastThenHeld << QPoint(1700, 300) << qint64(60) << false;
    QTest::newRow("nothing asked yet") << Asks() << QPoint(0, 0) << qint64(0) << false;
    QTest::newRow("asked long ago") << Asks{{{1800, 300}, 0}} << QPoint(1800, 300) << qint64(2001) << false;
    QTest::newRow("asked just within the wait") << Asks{{{1800, 300}, 0}} << QPoint(1800, 300) << qint64(2000) << true;
    Asks many;
    for (int i = 0; i < 40; ++i)
        many.append({{i, 0}, i});
    QTest::newRow("one of many asked, forgotten") << many << QPoint(0, 0) << qint64(40) << false;
    QTest::newRow("one of many asked, kept") << many << QPoint(39, 0) << qint64(40) << true;
}

void tst_MoveEchoes::reports()
{
    QFETCH(Asks, asked);
    QFETCH(QPoint, reported);
    QFETCH(qint64, at);
    QFETCH(bool, echo);
    MoveEchoes echoes;
    for (const auto &ask : asked)
        echoes.asked(ask.first, ask.second);
    QCOMPARE(echoes.isEcho(reported, at), echo);
}

QTEST_APPLESS_MAIN(tst_MoveEchoes)
#include "tst_MoveEchoes.moc"
