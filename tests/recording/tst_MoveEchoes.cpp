// Which reported places of the recording bar are stale reports of places the
// program asked for earlier (left alone) and which are the window's real
// place (held on the display): a table of asked places with their times,
// then the reports in order and the answer expected for each.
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
    QTest::addColumn<QList<QPoint>>("reported");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<QList<bool>>("stale");
    const Asks pastThenHeld = {{{-250, 300}, 0}, {{0, 300}, 0}, {{1800, 300}, 5}, {{1414, 300}, 5}};
    QTest::newRow("earlier asked places reported late")
        << pastThenHeld << QList<QPoint>{{-250, 300}, {0, 300}, {1800, 300}, {1414, 300}} << qint64(40)
        << QList<bool>{true, true, true, false};
    QTest::newRow("an earlier place back after the last was reported")
        << pastThenHeld << QList<QPoint>{{1414, 300}, {1800, 300}} << qint64(40) << QList<bool>{false, false};
    QTest::newRow("a place nobody asked for")
        << pastThenHeld << QList<QPoint>{{1700, 300}} << qint64(40) << QList<bool>{false};
    QTest::newRow("nothing asked yet") << Asks() << QList<QPoint>{{0, 0}} << qint64(0) << QList<bool>{false};
    QTest::newRow("asked long ago")
        << Asks{{{1800, 300}, 0}, {{1414, 300}, 0}} << QList<QPoint>{{1800, 300}} << qint64(2001) << QList<bool>{false};
    QTest::newRow("asked just within the wait")
        << Asks{{{1800, 300}, 0}, {{1414, 300}, 0}} << QList<QPoint>{{1800, 300}} << qint64(2000) << QList<bool>{true};
    Asks many;
    for (int i = 0; i < 40; ++i)
        many.append({{i, 0}, i});
    QTest::newRow("one of many asked, forgotten") << many << QList<QPoint>{{0, 0}} << qint64(40) << QList<bool>{false};
    QTest::newRow("one of many asked, kept") << many << QList<QPoint>{{30, 0}} << qint64(40) << QList<bool>{true};
}

void tst_MoveEchoes::reports()
{
    QFETCH(Asks, asked);
    QFETCH(QList<QPoint>, reported);
    QFETCH(qint64, at);
    QFETCH(QList<bool>, stale);
    MoveEchoes echoes;
    for (const auto &ask : asked)
        echoes.asked(ask.first, ask.second);
    for (int i = 0; i < reported.size(); ++i)
        QCOMPARE(echoes.isStale(reported.at(i), at), stale.at(i));
}

QTEST_APPLESS_MAIN(tst_MoveEchoes)
#include "tst_MoveEchoes.moc"
