// The selection styling: the skin's values, parsed into engine colours, and
// the size label's format, as the engine receives them.
#include "engine/EngineColor.h"
#include "recording/ui/InitCoreProperty.h"
#include "support/FakeEngine.h"

#include <QApplication>
#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

// The tests share one InitCoreProperty and one FakeEngine, and Qt Test runs the slots in
// declaration order, so the defaults test must stay ahead of those that set values. Each check
// goes the same way: set a property, call applyCoreColors(), and compare the call text the fake
// engine recorded.
class tst_InitCoreProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutSkinValuesTheEngineGetsTheDefaults();
    void skinValuesBecomeEngineColours_data();
    void skinValuesBecomeEngineColours();
    void theSkinStyleSheetSetsTheProperties();
};

void tst_InitCoreProperty::initTestCase()
{
    FakeEngine::instance().reset();
}

// Runs first: the singleton is made here, before any value is set.
void tst_InitCoreProperty::withoutSkinValuesTheEngineGetsTheDefaults()
{
    InitCoreProperty *pCore = InitCoreProperty::instance();
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetSelectionSizeLabelFormat"),
        QStringList({"scSetSelectionSizeLabelFormat(\"%d x %d\nLeft:%d Top:%d\")"}));
    // The prefix used below also matches the size label call made earlier, so the record is
    // emptied first.
    FakeEngine::instance().clearCalls();
    pCore->applyCoreColors();
    // Comparing the whole list fixes the number and order of the calls as well as their arguments.
    // The corner default is expected in decimal, 4294967295.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetSelection"),
        QStringList({"scSetSelectionBoxColors(0, 0)", "scSetSelectionAnchorColors(0, 0)",
            QString("scSetSelectionCornerColor(%1)").arg(0xFFFFFFFFu)}));
    QVERIFY(!pCore->isVisible());
}

void tst_InitCoreProperty::skinValuesBecomeEngineColours_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("call");
    QTest::addColumn<ScColor>("first");
    QTest::addColumn<ScColor>("second");
    const ScColor red = engineColor(255, 0, 0);
    const ScColor green = engineColor(0, 128, 0);
    // Alpha comes first in the text. The fill stays at the 0 each row starts from.
    QTest::newRow("half-transparent red line, the second entry unused")
        << "selectBoxLineColors" << "#80FF0000;black" << "scSetSelectionBoxColors" << ScColor(0x80FF0000u)
        << ScColor(0);
    QTest::newRow("fill colour from the first entry")
        << "selectBoxFillColors" << "#3000FF00;#FFFFFF" << "scSetSelectionBoxColors" << ScColor(0)
        << ScColor(0x3000FF00u);
    // The leading 8 is not a colour, so the colours are entries two and three. The name "green"
    // means (0, 128, 0), not full green.
    QTest::newRow("three anchor entries: the second and third")
        << "cropAnchor" << "8;red;green" << "scSetSelectionAnchorColors" << red << green;
    // Red is not taken alone: with fewer than three entries both anchors keep their 0.
    QTest::newRow("two anchor entries leave the anchors as they were")
        << "cropAnchor" << "8;red" << "scSetSelectionAnchorColors" << ScColor(0) << ScColor(0);
    QTest::newRow("an empty value leaves the anchors")
        << "cropAnchor" << "" << "scSetSelectionAnchorColors" << ScColor(0) << ScColor(0);
    QTest::newRow("corner colour") << "cornerColor" << "#FF00FF" << "scSetSelectionCornerColor"
                                   << engineColor(255, 0, 255) << ScColor(0);
}

void tst_InitCoreProperty::skinValuesBecomeEngineColours()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, call);
    QFETCH(ScColor, first);
    QFETCH(ScColor, second);
    InitCoreProperty *pCore = InitCoreProperty::instance();
    // Each row starts from the values a skin without selection styling gives.
    pCore->setSelectBoxLineColors("#00000000");
    pCore->setSelectBoxFillColors("#00000000");
    // Three entries are needed here, since a shorter value would leave the previous row's anchors
    // in place.
    pCore->setCropAnchor("0;#00000000;#00000000");
    pCore->setCornerColor("#FFFFFFFF");
    // setProperty() returns false for a name that is not a declared property, so a misspelt row
    // fails here.
    QVERIFY(pCore->setProperty(qPrintable(property), value));
    QCOMPARE(pCore->property(qPrintable(property)).toString(), value);
    FakeEngine::instance().clearCalls();
    pCore->applyCoreColors();
    // value(0) gives an empty string when no such call was recorded, so the comparison fails
    // instead of reading past the list.
    const QString strLine = FakeEngine::instance().callsStartingWith(call).value(0);
    const QString strWant = call == "scSetSelectionCornerColor" ? QString("%1(%2)").arg(call).arg(first)
                                                                 : QString("%1(%2, %3)").arg(call).arg(first).arg(second);
    QCOMPARE(strLine, strWant);
}

void tst_InitCoreProperty::theSkinStyleSheetSetsTheProperties()
{
    qApp->setStyleSheet("InitCoreProperty { qproperty-cornerColor: \"#FF102030\"; qproperty-cameraSettingW: 320; "
                        "qproperty-dashSize: \"4;2\"; }");
    InitCoreProperty *pCore = InitCoreProperty::instance();
    // The style sheet reaches the widget when it is polished, which may need the event loop, hence
    // the retrying compare.
    QTRY_COMPARE(pCore->cornerColor(), QString("#FF102030"));
    QCOMPARE(pCore->cameraSettingW(), 320);
    QCOMPARE(pCore->dashSize(), QString("4;2"));
    QCOMPARE(pCore->cornerColorValue(), engineColor(0x10, 0x20, 0x30));
    // The sheet belongs to the whole application, so it is taken off again.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(tst_InitCoreProperty)
#include "tst_InitCoreProperty.moc"
