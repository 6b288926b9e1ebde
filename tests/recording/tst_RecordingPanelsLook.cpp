// The recording panels as they look in each skin on the test X server: the
// floating panel shrunk and grown with its longest time, the tray hint, the
// auto-stop dialog on each page, the segment panel and the task rows.
// Nothing clipped; a picture of each goes to the test pictures folder.
#include "Framework/YkResourceMgr.h"
#include "hotkeys/HotkeyManage.h"
#include "Framework/YkSettings.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/ui/DlgSegmentSetting.h"
#include "hotkeys/TaskWidgetItem.h"
#include "recording/ui/FrmRecSegment.h"
#include "hotkeys/GwTaskItemWidget.h"
#include "recording/ui/SegmentRecordManage.h"
#include "recording/ui/DlgTrayHelp.h"
#include "recording/ui/RecordControl.h"
#include "os/WindowSystem.h"
#include "settings/ParameterInfo.h"
#include "support/WidgetLook.h"
#include "support/WindowLook.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>
#include <QWidget>

class tst_RecordingPanelsLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void floatingPanel_data();
    void floatingPanel();
    void trayHint_data();
    void trayHint();
    void segmentDialog_data();
    void segmentDialog();
    void segmentPanel_data();
    void segmentPanel();
    void taskRows_data();
    void taskRows();
};

void tst_RecordingPanelsLook::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_RecordingPanelsLook::cleanupTestCase()
{
    HotkeyManage::release();
    RecordControl::release();
    SegmentRecordManage::release();
}

void tst_RecordingPanelsLook::floatingPanel_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("time");
    for (const char *pszSkin : {"dark", "light"}) {
        QTest::newRow(qPrintable(QString("%1 short").arg(pszSkin))) << pszSkin << "00:59";
        QTest::newRow(qPrintable(QString("%1 long").arg(pszSkin))) << pszSkin << "1000:00";
    }
}

void tst_RecordingPanelsLook::floatingPanel()
{
    QFETCH(QString, skin);
    QFETCH(QString, time);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    DlgRecFloat panel;
    panel.findChild<QLabel *>("labTime")->setText(time);
    panel.move(200, 200);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY(!panel.isExpanded());
    QCOMPARE(clippedText(&panel), QString());
    QVERIFY(saveShot(&panel, QString("recfloat_%1_%2_small").arg(skin, time.size() > 5 ? "long" : "short")));
    panel.setExpanded(true);
    QTRY_VERIFY(panel.findChild<QWidget *>("btnEdit")->isVisible());
    QCOMPARE(clippedText(&panel), QString());
    for (const char *pszButton : {"btnPause", "btnStop", "btnEdit"}) {
        auto *pButton = panel.findChild<QToolButton *>(pszButton);
        QVERIFY2(!pButton->icon().isNull(), pszButton);
        QVERIFY2(pButton->geometry().right() < panel.width(), pszButton);
    }
    QVERIFY(saveShot(&panel, QString("recfloat_%1_%2_grown").arg(skin, time.size() > 5 ? "long" : "short")));
}

void tst_RecordingPanelsLook::trayHint_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

void tst_RecordingPanelsLook::trayHint()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    DlgTrayHelp hint;
    hint.setShowPos(QPoint(1400, 300));
    hint.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hint));
    QCOMPARE(clippedText(&hint), QString());
    QTRY_COMPARE(hint.geometry().right() + 1, 1400 + int(hint.moveRight() * YkResourceMgr::getZoomDPI()));
    QVERIFY(saveShot(&hint, "trayhelp_" + skin));
    hint.accept();
}

void tst_RecordingPanelsLook::segmentDialog_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("segments");
    QTest::addColumn<bool>("tickSegments"); // the multi-segment box clicked once shown
    for (const char *pszSkin : {"dark", "light"}) {
        QTest::newRow(qPrintable(QString("%1 length").arg(pszSkin))) << pszSkin << 0 << false << false;
        QTest::newRow(qPrintable(QString("%1 size in segments").arg(pszSkin))) << pszSkin << 1 << true << false;
        QTest::newRow(qPrintable(QString("%1 end time").arg(pszSkin))) << pszSkin << 2 << false << false;
        QTest::newRow(qPrintable(QString("%1 segments ticked while open").arg(pszSkin)))
            << pszSkin << 0 << false << true;
        QTest::newRow(qPrintable(QString("%1 segments unticked while open").arg(pszSkin)))
            << pszSkin << 1 << true << true;
    }
}

namespace {

// Where the X server shows a window: Qt's own idea of it can be stale.
QRect shownRect(QWidget *pWindow)
{
    return WindowSystem::instance()->frameGeometry(pWindow->winId());
}

// A dialog that grows or shrinks stays where it was shown, moving up only as
// far as the screen's work area asks.
bool stayedInPlace(const QRect &rcBefore, const QRect &rcAfter, const QRect &rcArea)
{
    if (rcAfter.left() != rcBefore.left())
        return false;
    if (rcBefore.top() + rcAfter.height() <= rcArea.bottom() + 1)
        return rcAfter.top() == rcBefore.top();
    return rcAfter.bottom() == rcArea.bottom();
}

} // namespace

void tst_RecordingPanelsLook::segmentDialog()
{
    QFETCH(QString, skin);
    QFETCH(int, page);
    QFETCH(bool, segments);
    QFETCH(bool, tickSegments);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    SegmentSetting s;
    s.UseAutoStop = true;
    s.UseSegments = segments;
    s.SegmentsStop = 2;
    SegmentRecordManage *pManager = SegmentRecordManage::instance();
    pManager->setSegmentSetting(s);
    // Opened the way the popup menu opens it: over the home window, which
    // hides meanwhile.
    QWidget home;
    home.setGeometry(200, 150, 900, 250);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    ParameterInfo::instance()->setMainWindow(&home);
    const QMetaObject::Connection hideHome
        = connect(pManager, &SegmentRecordManage::sigOpenManage, &home, &QWidget::hide);
    pManager->openSettingDlg(page);
    disconnect(hideHome);
    QPointer<DlgSegmentSetting> pDialog = qobject_cast<DlgSegmentSetting *>(pManager->settingDialog());
    QVERIFY(pDialog);
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    // Where it settles: on a loaded machine the window manager's first place
    // can still change once before the dialog is used.
    QVERIFY(WindowLook::waitPlaced(pDialog));
    const QRect rcShown = shownRect(pDialog);
    if (tickSegments)
        pDialog->findChild<QCheckBox *>("cbUseSegment")->click();
    QTRY_COMPARE(clippedText(pDialog), QString());
    const QRect rcArea = pDialog->screen()->availableGeometry();
    QTRY_VERIFY2(stayedInPlace(rcShown, shownRect(pDialog), rcArea),
        qPrintable(QString("shown at %1,%2, now at %3,%4")
                       .arg(rcShown.x())
                       .arg(rcShown.y())
                       .arg(shownRect(pDialog).x())
                       .arg(shownRect(pDialog).y())));
    // What the user sees is where the X server shows it. Qt's own frame
    // rectangle is not asked: on a loaded machine Qt can measure the window
    // manager's frame while it is still being made (1 x 1) and keep margins
    // that give the dialog a width of 1 and a negative height.
    QVERIFY2(rcArea.contains(shownRect(pDialog)),
        qPrintable(QString("shown at %1,%2 %3x%4")
                       .arg(shownRect(pDialog).x())
                       .arg(shownRect(pDialog).y())
                       .arg(shownRect(pDialog).width())
                       .arg(shownRect(pDialog).height())));
    QVERIFY(saveShot(pDialog, QString("segmentdialog_%1_%2%3%4")
                                  .arg(skin)
                                  .arg(page)
                                  .arg(segments ? "_segments" : "")
                                  .arg(tickSegments ? "_ticked" : "")));
    pDialog->findChild<QToolButton *>("btnOk")->click();
    // The manager lets a finished dialog go; the next row opens a new one.
    QTRY_VERIFY(!pDialog);
    ParameterInfo::instance()->setMainWindow(nullptr);
}

void tst_RecordingPanelsLook::segmentPanel_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("segments");
    for (const char *pszSkin : {"dark", "light"}) {
        QTest::newRow(qPrintable(QString("%1 settings").arg(pszSkin))) << pszSkin << false;
        QTest::newRow(qPrintable(QString("%1 tips").arg(pszSkin))) << pszSkin << true;
    }
}

void tst_RecordingPanelsLook::segmentPanel()
{
    QFETCH(QString, skin);
    QFETCH(bool, segments);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    SegmentSetting s;
    s.UseAutoStop = true;
    s.UseSegments = segments;
    SegmentRecordManage::instance()->setSegmentSetting(s);
    // The panel sits in a recording window; a plain host stands in for it.
    QWidget host;
    host.setObjectName("ykDialogExClient");
    auto *pLayout = new QVBoxLayout(&host);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pPanel = new FrmRecSegment(&host);
    pLayout->addWidget(pPanel);
    host.resize(host.sizeHint().expandedTo(QSize(567, 177)));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(clippedText(&host), QString());
    QVERIFY(saveShot(&host, QString("segmentpanel_%1_%2").arg(skin, segments ? "tips" : "settings")));
}

void tst_RecordingPanelsLook::taskRows_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

void tst_RecordingPanelsLook::taskRows()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    QListWidget list;
    list.resize(YkResourceMgr::zoomedPixels(QSize(766, 200)));
    const QDateTime start(QDate(2031, 3, 4), QTime(5, 6, 7));
    SegmentSetting segments;
    segments.UseAutoStop = true;
    segments.CellStop = 1;
    segments.UseSegments = true;
    segments.SegmentsStop = 2;
    SegmentSetting single;
    single.UseAutoStop = true;
    single.CellStop = 2;
    single.DataTime = start.addSecs(3600);
    const auto record = [&start](const QString &strName, int nType, int nDays) {
        auto pTask = ProcessServer::Task::create();
        pTask->name = strName;
        pTask->type = nType;
        pTask->dayMask = nDays;
        pTask->triggerTime = start.toString(TaskWidgetItem::kTimeFormat);
        return pTask;
    };
    const QList<QPair<ProcessServer::Task, SegmentSetting>> tasks{
        {record("Evening news", TaskInfo::Once, 0), segments},
        {record("A weekly meeting with a rather long name to elide", TaskInfo::Weekly, 0x22), single},
        {record("Daily stand-up", TaskInfo::Daily, 0), SegmentSetting()}};
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (const auto &task : tasks) {
        auto *pItem = new TaskWidgetItem(task.first, &list, QString());
        pItem->setSegmentSetting(task.second);
        auto *pRow = new GwTaskItemWidget;
        pItem->setSizeHint(QSize(0, pRow->sizeHint().height()));
        list.setItemWidget(pItem, pRow);
        pRow->setChecked(task.first->type != TaskInfo::Daily);
        QTRY_VERIFY(pRow->isVisible() && pRow->width() > YkResourceMgr::zoomedPixels(600));
        pRow->setTaskInfo(pItem);
    }
    // The list places its rows a little later.
    for (int i = 0; i < list.count(); ++i)
        QTRY_COMPARE(list.itemWidget(list.item(i))->geometry(), list.visualItemRect(list.item(i)));
    QCOMPARE(clippedText(&list), QString());
    QVERIFY(saveShot(&list, "taskrows_" + skin));
}

QTEST_MAIN(tst_RecordingPanelsLook)
#include "tst_RecordingPanelsLook.moc"
