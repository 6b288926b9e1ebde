// The screenshot tool's decisions against the fake engine, which notes every
// call: what reaches the canvas from the toolbar and the hotkeys, which file
// name and format a save asks for, and what a compatibility-mode system
// leaves out of the bar.

#include "FakeEngine.h"
#include "annotation/GwColor.h"
#include "engine/EngineColor.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "recording/core/RecordHost.h"
#include "screenshot/DlgSnapshot.h"
#include "settings/ParameterInfo.h"

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

namespace {

// Checks DlgSnapshot without taking a real picture. The name and format tests call its static
// functions; the others build a tool, start a capture and look at the noted engine calls, the
// widgets or the finished signal. Engine events travel the other way: fireOnThread() runs a
// callback, and settle() then delivers what it posted to the tool. The fake engine and the
// installed host are shared by the whole run, so init() resets the engine before each row, and
// tests that compare calls first clear those made by the start.
class FolderHost : public RecordHost
{
public:
    QString folder;
    QString screenshotsFolder() override { return folder; }
    // Ignored on purpose: a save that reports its folder cannot move later tests out of the
    // temporary directory.
    void setScreenshotsFolder(const QString &) override { }
};

// Everything the engine's threads have posted so far is handled.
void settle()
{
    // Only posted events are delivered and no timer fires, so what a test checks right after
    // settle() must have come through posts or direct calls.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Looked up at each use and not kept, because each test builds its own tool and a stored pointer
// could outlast it.
CImageCaptureCallback *captureCallback()
{
    return FakeEngine::instance().callbacks().imageCapture;
}

} // namespace

class tst_DlgSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void formatFollowsTheEnding_data();
    void formatFollowsTheEnding();
    void defaultNameCarriesTheTime();
    void hotkeysWaitForTheTextBox_data();
    void hotkeysWaitForTheTextBox();
    void textAndNumberTools();
    void compatibilityModeTrimsTheBar_data();
    void compatibilityModeTrimsTheBar();
    void failedStartEndsTheTool();
    void saveWithoutTheDialogUsesTheDefaultName();

private:
    QTemporaryDir m_dir;
    FolderHost m_host;
};

void tst_DlgSnapshot::initTestCase()
{
    m_host.folder = m_dir.path();
    RecordHost::setInstance(&m_host);
}

void tst_DlgSnapshot::cleanupTestCase()
{
    // m_host is a member of the test object, so the global pointer to it must be dropped before
    // the object goes.
    RecordHost::setInstance(nullptr);
}

void tst_DlgSnapshot::init()
{
    FakeEngine::instance().reset();
}

void tst_DlgSnapshot::formatFollowsTheEnding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::newRow("JPEG in capitals") << "/a/shot.JPEG" << 1;
    QTest::newRow("jpg") << "/a/shot.jpg" << 1;
    QTest::newRow("Png in mixed case") << "/a/shot.Png" << 0;
    // The last letters decide, not a suffix after a dot: "shotxpng" still gives 0, while
    // "shot.tif" does not end in "tiff" and gives -1.
    QTest::newRow("xpng without a dot") << "/a/shotxpng" << 0;
    QTest::newRow("bmp") << "/a/shot.bmp" << 2;
    QTest::newRow("gif") << "/a/shot.GIF" << 3;
    QTest::newRow("tiff") << "/a/shot.tiff" << 4;
    QTest::newRow("tif is not tiff") << "/a/shot.tif" << -1;
    QTest::newRow("unknown") << "/a/shot.xyz" << -1;
}

void tst_DlgSnapshot::formatFollowsTheEnding()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(DlgSnapshot::formatOfPath(path), format);
}

void tst_DlgSnapshot::defaultNameCarriesTheTime()
{
    // Every part takes two digits and the hour runs to 24: year 2025 gives 25, month and day 3
    // give 03, and 14:05:09 gives 140509.
    const QDateTime time(QDate(2025, 3, 3), QTime(14, 5, 9));
    QCOMPARE(DlgSnapshot::defaultName(time, "jpg"), QString("Snapshot_250303140509.jpg"));
}

void tst_DlgSnapshot::hotkeysWaitForTheTextBox_data()
{
    QTest::addColumn<int>("hotkey");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected"); // empty: no canvas call
    QTest::newRow("undo") << int(HotKeyRevoke) << false << false << "CCanvas::Undo()";
    QTest::newRow("undo while typing") << int(HotKeyRevoke) << true << false << "";
    QTest::newRow("redo") << int(HotKeyRedo) << false << false << "CCanvas::Redo()";
    QTest::newRow("redo while typing") << int(HotKeyRedo) << true << false << "";
    QTest::newRow("delete without a selection") << int(HotKeyDelShape) << false << false << "";
    QTest::newRow("delete the selected") << int(HotKeyDelShape) << false << true << "CCanvas::DeleteSelectedShape()";
    // With both states set, typing wins: the key belongs to the text box even though a shape is
    // selected.
    QTest::newRow("delete while typing") << int(HotKeyDelShape) << true << true << "";
}

void tst_DlgSnapshot::hotkeysWaitForTheTextBox()
{
    QFETCH(int, hotkey);
    QFETCH(bool, editing);
    QFETCH(bool, selected);
    QFETCH(QString, expected);
    DlgSnapshot tool;
    tool.startCapture();
    if (selected) {
        CCanvasShapeObject *pShape = FakeEngine::instance().shapeObject();
        FakeEngine::fireOnThread([pShape] { captureCallback()->OnShapeSelected(pShape); });
    }
    if (editing)
        FakeEngine::fireOnThread([] { captureCallback()->OnTextEditBegin(); });
    settle();
    // Cleared only after settle(), so calls made by the start or by the two callbacks are gone and
    // the rest come from the hotkey.
    FakeEngine::instance().clearCalls();
    emit HotkeyManage::instance()->hotkeyPressEvent(hotkey);
    settle();
    const QStringList calls = FakeEngine::instance().callsStartingWith("CCanvas::");
    // The whole list is compared, so one canvas call too many fails as well. An empty expectation
    // needs an empty list, since a list holding one empty string would never match.
    QCOMPARE(calls, expected.isEmpty() ? QStringList() : QStringList({expected}));
}

void tst_DlgSnapshot::textAndNumberTools()
{
    DlgSnapshot tool;
    tool.startCapture();
    GwColor *pEdit = tool.toolbar();
    FakeEngine::instance().clearCalls();
    pEdit->chooseTool(CanvasShape_Text);
    settle();
    const QColor color = pEdit->getColor();
    // Text gets a fill of the same colour with alpha 0, so nothing is painted behind the letters.
    // The pen size carries the font's pixel size, and the order of the four calls is checked too.
    QColor fill = color;
    fill.setAlpha(0);
    QCOMPARE(FakeEngine::instance().callsStartingWith("CCanvas::"),
        QStringList({"CCanvas::SetTool(9)", QString("CCanvas::SetColor(%1)").arg(engineColor(color)),
            QString("CCanvas::SetFillColor(%1)").arg(engineColor(fill)),
            QString("CCanvas::SetPenSize(%1)").arg(pEdit->getFontPixelSize())}));
    // The number tool counts on from one below the toolbar's start value.
    FakeEngine::instance().clearCalls();
    pEdit->chooseTool(CanvasShape_Number);
    settle();
    // Read before the callback, which moves the toolbar's value on by one: a start of 1 would
    // become 2.
    const int nStart = pEdit->getStartNumber();
    QVERIFY(FakeEngine::instance().calls().contains(QString("CCanvas::SetStartNumber(%1)").arg(nStart)));
    FakeEngine::fireOnThread([] { captureCallback()->OnNumberChanged(7); });
    settle();
    QCOMPARE(pEdit->getStartNumber(), nStart + 1);
}

void tst_DlgSnapshot::compatibilityModeTrimsTheBar_data()
{
    QTest::addColumn<int>("highPerformance");
    QTest::newRow("high performance") << 1;
    QTest::newRow("compatibility") << 0;
}

void tst_DlgSnapshot::compatibilityModeTrimsTheBar()
{
    QFETCH(int, highPerformance);
    // Set before the tool is built and started, so the mode is already in place whenever the tool
    // asks for it.
    FakeEngine::instance().setResult("scIsHighPerformanceMode", highPerformance);
    DlgSnapshot tool;
    tool.startCapture();
    const bool bShown = highPerformance != 0;
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false just
    // because the bar is not on the screen yet.
    QCOMPARE(!tool.findChild<QWidget *>("btnLongShot")->isHidden(), bShown);
    QCOMPARE(!tool.findChild<QWidget *>("btnBlur")->isHidden(), bShown);
    QWidget *pAirbrush = nullptr;
    for (QWidget *pWidget : QApplication::allWidgets()) {
        // isAncestorOf() stops at window borders, so a button inside a pop-up is recognised by its
        // window's parent, the toolbar. Other widgets of the same name are passed over.
        if (pWidget->objectName() == "btnAirbrush" && (pWidget == &tool || tool.isAncestorOf(pWidget)
                                                          || pWidget->window()->parentWidget() == tool.toolbar()))
            pAirbrush = pWidget;
    }
    if (pAirbrush)
        QCOMPARE(!pAirbrush->isHidden(), bShown);
    // Never on a screenshot: the magnifier and the whiteboard.
    QVERIFY(tool.findChild<QWidget *>("btnZoom")->isHidden());
}

void tst_DlgSnapshot::failedStartEndsTheTool()
{
    FakeEngine::instance().setCreatorFails("scCreateImageCapture");
    DlgSnapshot tool;
    // The spy must exist before the start: the signal is counted right after startCapture()
    // returns, with no event loop in between.
    QSignalSpy finished(&tool, &QDialog::finished);
    tool.startCapture();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!tool.isVisible());
}

void tst_DlgSnapshot::saveWithoutTheDialogUsesTheDefaultName()
{
    ParameterInfo::instance()->setImageFormat(ImageFormat_Jpg);
    DlgSnapshot tool;
    QSignalSpy finished(&tool, &QDialog::finished);
    tool.startCapture();
    FakeEngine::instance().clearCalls();
    // Called by name on the same thread, so it runs directly and the save has been noted by the
    // next line.
    QMetaObject::invokeMethod(&tool, "onSave");
    const QStringList saves = FakeEngine::instance().callsStartingWith("CImageCapture::SaveImage");
    QCOMPARE(saves.size(), 1);
    // The folder is escaped because its path may hold characters with a meaning in a pattern. The
    // twelve digits are the date and time of the default name.
    QVERIFY2(QRegularExpression(QString("SaveImage\\(%1, \"?%2/Snapshot_\\d{12}\\.jpg")
                                    .arg(ImageFormat_Jpg)
                                    .arg(QRegularExpression::escape(m_dir.path())))
                 .match(saves.first())
                 .hasMatch(),
        qPrintable(saves.first()));
    // An open text box is finished into the picture first.
    QVERIFY(FakeEngine::instance().calls().indexOf("CCanvas::FinishEdit()")
        < FakeEngine::instance().calls().indexOf(saves.first()));
    // Waited for with the event loop running, as the tool may finish only after onSave() has
    // returned.
    QTRY_COMPARE(finished.count(), 1);
}

QTEST_MAIN(tst_DlgSnapshot)
#include "tst_DlgSnapshot.moc"
