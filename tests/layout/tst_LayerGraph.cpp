#include <QFile>
#include <QTest>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringLiteral>

#include "layout/LayerGraph.h"

// The layers as built: the graph of libraries the configure step wrote and
// the #include lines of the tree. Each planted row adds one edge to the real
// tree and shows the check that catches it.
class tst_LayerGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void coreLibrariesAreMarked();
    void problems_data();
    void problems();
    void folderLeftOutOfTheMap();

private:
    LayerGraph m_graph;
};

void tst_LayerGraph::initTestCase()
{
    QFile file(QStringLiteral(RECORDER_LAYERS_GRAPH));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_graph.readGraph(QString::fromUtf8(file.readAll()));
    m_graph.scanTree(QStringLiteral(RECORDER_SOURCE_TREE));
    QFile map(QStringLiteral(RECORDER_SOURCE_TREE "/docs/ARCHITECTURE.md"));
    QVERIFY2(map.open(QIODevice::ReadOnly), qPrintable(map.fileName()));
    m_graph.readLayers(QString::fromUtf8(map.readAll()));
    // The map's layers as read: bottom and top, and the order within one.
    const QStringList lstOrder = m_graph.layerOrder();
    QCOMPARE(lstOrder.value(0), QString("platform/Utility"));
    QVERIFY(lstOrder.indexOf("engine") < lstOrder.indexOf("platform/Delmorra"));
    QVERIFY(lstOrder.indexOf("settings/ui") < lstOrder.indexOf("preferences"));
    QVERIFY(lstOrder.indexOf("app") < lstOrder.indexOf("launcher"));
}

void tst_LayerGraph::coreLibrariesAreMarked()
{
    const QStringList lstCore = m_graph.coreLibraries();
    for (const char *name : {"Utility", "os", "Framework", "settings", "history", "recordingcore", "outreachcore"})
        QVERIFY2(lstCore.contains(name), name);
}

void tst_LayerGraph::problems_data()
{
    QTest::addColumn<QString>("link");      // "target>library" planted in the graph
    QTest::addColumn<QString>("include");   // "file>header" planted in the sources
    QTest::addColumn<QStringList>("expected"); // parts of the problems reported

    QTest::newRow("tree as built") << QString() << QString() << QStringList();
    QTest::newRow("core library linking widgets")
        << "settings>uikit" << QString()
        << QStringList{"core library settings reaches Qt Widgets: settings -> uikit",
                       "core library history reaches Qt Widgets: history -> settings -> uikit"};
    QTest::newRow("folder included back")
        << "settings>recording" << "settings/ParameterInfo.cpp>recording/ui/RecordControl.h"
        << QStringList{"settings -> recording/ui -> "};
    QTest::newRow("header without its library")
        << QString() << "history/HistoryFileUtils.cpp>watermark/WaterMarkDataManage.h"
        << QStringList{"history/HistoryFileUtils.cpp includes watermark/WaterMarkDataManage.h, "
                       "but history does not link watermark"};
    // Linked, no loop, but against the written order: a lower layer, and
    // a folder listed earlier in the same layer.
    QTest::newRow("lower layer includes a higher one")
        << QString() << "settings/ParameterInfo.cpp>uikit/CustomSpin.h"
        << QStringList{"settings includes uikit, which the architecture map lists after it: "
                       "settings/ParameterInfo.cpp includes uikit/CustomSpin.h"};
    QTest::newRow("earlier folder of a layer includes a later one")
        << "hotkeys>preferences" << "hotkeys/DlgOptionHotKey.cpp>preferences/OptionDialog.h"
        << QStringList{"hotkeys includes preferences, which the architecture map lists after it"};
}

void tst_LayerGraph::problems()
{
    QFETCH(QString, link);
    QFETCH(QString, include);
    QFETCH(QStringList, expected);

    LayerGraph graph = m_graph;
    if (!link.isEmpty())
        graph.addLink(link.section('>', 0, 0), link.section('>', 1));
    if (!include.isEmpty())
        graph.addInclude(include.section('>', 0, 0), include.section('>', 1));
    const QStringList lstProblems = graph.problems();
    for (const QString &strExpected : expected) {
        const bool bFound = std::any_of(lstProblems.cbegin(), lstProblems.cend(),
                                        [&](const QString &strProblem) { return strProblem.contains(strExpected); });
        QVERIFY2(bFound, qPrintable(strExpected + "\nnot among:\n" + lstProblems.join('\n')));
    }
    if (expected.isEmpty()) {
        // One line each: the test's own message is cut after a screenful.
        for (const QString &strProblem : lstProblems)
            qWarning("%s", qPrintable(strProblem));
        QVERIFY2(lstProblems.isEmpty(), qPrintable(QString("%1 problem(s), listed above").arg(lstProblems.size())));
    }
}

// A folder the map's layers do not name is reported (its sub-folders belong
// to it).
void tst_LayerGraph::folderLeftOutOfTheMap()
{
    QFile map(QStringLiteral(RECORDER_SOURCE_TREE "/docs/ARCHITECTURE.md"));
    QVERIFY(map.open(QIODevice::ReadOnly));
    QString strMap = QString::fromUtf8(map.readAll());
    QVERIFY(strMap.contains("   - `hotkeys`:"));
    strMap.replace("   - `hotkeys`:", "   - hotkeys:");
    LayerGraph graph = m_graph;
    graph.readLayers(strMap);
    const QStringList lstProblems = graph.problems();
    QVERIFY2(lstProblems.contains("folder hotkeys is in no layer of the architecture map"),
        qPrintable(lstProblems.join('\n')));
    QVERIFY2(!lstProblems.join('\n').contains("folder screenshot/bench"), qPrintable(lstProblems.join('\n')));
}

QTEST_APPLESS_MAIN(tst_LayerGraph)
#include "tst_LayerGraph.moc"
