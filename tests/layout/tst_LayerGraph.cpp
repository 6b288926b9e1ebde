#include <QFile>
#include <QtTest>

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

private:
    LayerGraph m_graph;
};

void tst_LayerGraph::initTestCase()
{
    QFile file(QStringLiteral(RECORDER_LAYERS_GRAPH));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_graph.readGraph(QString::fromUtf8(file.readAll()));
    m_graph.scanTree(QStringLiteral(RECORDER_SOURCE_TREE));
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
    if (expected.isEmpty())
        QVERIFY2(lstProblems.isEmpty(), qPrintable(lstProblems.join('\n')));
}

QTEST_APPLESS_MAIN(tst_LayerGraph)
#include "tst_LayerGraph.moc"
