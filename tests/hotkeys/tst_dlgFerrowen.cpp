// The task dialog on the X server with the shipped skin, clicked through
// xdotool, with a scripted scheduling program behind the relay: it changes
// nothing before the scheduler confirms; the commands of an add, a save, a
// switch and a delete, byte for byte; failure texts shown as text; the
// settings page's rules (days, end times, end action); and how long the
// dialog takes with 200 tasks.
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "hotkeys/GwTaskItemWidget.h"
#include "hotkeys/ProcessServer.h"
#include "hotkeys/TaskClock.h"
#include "hotkeys/TaskWidgetItem.h"
#include "hotkeys/dlgFerrowen.h"
#include "support/PointerReaches.h"
#include "support/SchedulerPeer.h"
#include "support/UiScript.h"
#include "support/WindowLook.h"
#include "support/XdoDrag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTimer>
#include <QWindow>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocalSocket>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace {

const QString kU1 = "{11111111-2222-3333-4444-555555555555}";
const QString kU2 = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
const QDateTime kNow(QDate(2030, 5, 8), QTime(12, 0, 0));

QByteArray record(const QString &strUuid, const QString &strName, bool bEnabled = true,
    const QString &strTrigger = "2030-05-09T20:30:00")
{
    return QString("taskInfo*%1*%2*segmentOpt,0,0,100,180,0,0,180,3,,0;earlystart,0;Uuid,*%3*1*%4*0")
        .arg(strUuid, strName, strTrigger)
        .arg(bEnabled ? 1 : 0)
        .toUtf8();
}

// Where the X server shows the widget's centre, once it has placed its
// window (Qt's own idea of a window just shown can be the desktop's corner).
QPoint centre(QWidget *pWidget)
{
    return WindowLook::serverPoint(pWidget, pWidget->rect().center());
}

// Clicks the widget through the X server once it hears the pointer.
bool click(QWidget *pWidget)
{
    pWidget->setMouseTracking(true);
    xdo({"mousemove", "0", "0"}); // from elsewhere, so that the widget hears it come
    const QPoint at = centre(pWidget);
    return pointerReaches(pWidget, at) && xdoClick(at);
}

} // namespace

class tst_dlgFerrowen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noTaskShowsTheAddPage();
    void setAsideStoreIsToldOnce();
    void addThenSave_data();
    void addThenSave();
    void switchFlipsWhenConfirmed();
    void deleteWhenConfirmed();
    void endTimeRules();
    void unknownEndActionLeavesTheCombo();
    void twoHundredTasks();

private:
    dlgFerrowen *open(const QByteArray &list);
    // What the program wrote to the scheduler since the last call.
    QString sent(int nQuietMs = 250);
    void reply(const QByteArray &bytes);
    // Clicks a button of the modal box or dialog that comes up next.
    void answerNextBox(UiScript *pScript, const char *pszButton, QString *pText = nullptr);
    template <class T> T *find(const char *pszName) { return m_pDialog->findChild<T *>(pszName); }
    int page() { return find<QStackedWidget>("stackedWidget")->currentIndex(); }

    SchedulerPeer m_peer;
    std::unique_ptr<QLocalSocket> m_pPeer;
    std::unique_ptr<dlgFerrowen> m_pDialog;
};

void tst_dlgFerrowen::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_peer.install());
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    TaskClock::set([] { return kNow; });
}

void tst_dlgFerrowen::init()
{
    ProcessServer::instance();
    m_pPeer.reset(m_peer.accept());
    QVERIFY(m_pPeer);
    QTRY_VERIFY(ProcessServer::instance()->hasScheduler());
}

void tst_dlgFerrowen::cleanup()
{
    m_pDialog.reset();
    m_pPeer.reset();
    ProcessServer::release();
}

dlgFerrowen *tst_dlgFerrowen::open(const QByteArray &list)
{
    QSignalSpy spy(ProcessServer::instance(), &ProcessServer::sgFoundEnableTask);
    reply(list);
    if (!spy.wait(3000))
        return nullptr;
    m_pDialog = std::make_unique<dlgFerrowen>();
    m_pDialog->setMouseTracking(true);
    m_pDialog->show();
    if (!QTest::qWaitForWindowExposed(m_pDialog.get()))
        return nullptr;
    return m_pDialog.get();
}

QString tst_dlgFerrowen::sent(int nQuietMs)
{
    QByteArray bytes;
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer all;
    all.start();
    while (quiet.elapsed() < nQuietMs && all.elapsed() < 5000) {
        m_pPeer->waitForReadyRead(10);
        QCoreApplication::processEvents();
        const QByteArray more = m_pPeer->readAll();
        if (!more.isEmpty() || bytes.isEmpty())
            quiet.restart();
        bytes += more;
        if (bytes.isEmpty() && all.elapsed() > 2000)
            break;
    }
    return QString::fromUtf8(bytes);
}

void tst_dlgFerrowen::reply(const QByteArray &bytes)
{
    m_pPeer->write(bytes);
    m_pPeer->flush();
}

void tst_dlgFerrowen::answerNextBox(UiScript *pScript, const char *pszButton, QString *pText)
{
    // The button is clicked once its window is active and the X server has
    // placed it (the window manager places it after it is shown).
    pScript->add(QString("answer ") + pszButton, [pszButton, pText] {
        QWidget *pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible() || !pModal->windowHandle() || !pModal->windowHandle()->isExposed())
            return false;
        QPushButton *pButton = nullptr;
        if (auto *pBox = qobject_cast<YkMessageBox *>(pModal)) {
            const QMap<QString, QMessageBox::StandardButton> buttons{
                {"Yes", QMessageBox::Yes}, {"No", QMessageBox::No}, {"Ok", QMessageBox::Ok}};
            pButton = pBox->button(buttons.value(pszButton));
            if (pText)
                *pText = pBox->labelInfo();
        } else {
            pButton = pModal->findChild<QPushButton *>(pszButton);
        }
        if (!pButton || !pButton->isVisible())
            return false;
        return xdoClick(centre(pButton));
    }, 10000);
}

void tst_dlgFerrowen::noTaskShowsTheAddPage()
{
    QVERIFY(open("taskInfo*"));
    QCOMPARE(page(), int(dlgFerrowen::PageAdd));
    QVERIFY(find<QToolButton>("btnAdd")->isVisible());
}

// The scheduling program set its tasks file aside: the tasks window says
// so once, with what was kept and where the file went.
void tst_dlgFerrowen::setAsideStoreIsToldOnce()
{
    const QString strNotice = ProcessServer::storeNoticePath();
    QVERIFY(QDir().mkpath(QFileInfo(strNotice).path()));
    QFile notice(strNotice);
    QVERIFY(notice.open(QIODevice::WriteOnly));
    notice.write(R"({"setAside": "/home/u/tasks.json.set-aside-20301231-235959", "kept": 2})");
    notice.close();
    // The box comes as the window opens: the answer is ready before.
    UiScript script;
    QString strText;
    answerNextBox(&script, "Ok", &strText);
    script.start();
    QVERIFY(open("taskInfo*"));
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 20000);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY2(strText.contains("could not be read whole. 2 whole task(s) from it were kept"), qPrintable(strText));
    QVERIFY(strText.contains("tasks.json.set-aside-20301231-235959"));
    QVERIFY(!QFileInfo::exists(strNotice));
    // Opened again: nothing more to tell.
    m_pDialog.reset();
    m_pDialog = std::make_unique<dlgFerrowen>();
    m_pDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void tst_dlgFerrowen::addThenSave_data()
{
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mask");
    QTest::newRow("no day: once") << QStringList() << 1 << 0;
    QTest::newRow("every day") << QStringList{"chbSun", "chbMon", "chbTues", "chbWed", "chbThur", "chbFri", "chbSat"}
                               << 2 << 127;
    QTest::newRow("Sunday and Saturday") << QStringList{"chbSun", "chbSat"} << 3 << 65;
}

void tst_dlgFerrowen::addThenSave()
{
    QFETCH(QStringList, days);
    QFETCH(int, type);
    QFETCH(int, mask);
    QVERIFY(open("taskInfo*"));
    UiScript script;
    script.add("name box", [] {
        auto *pInput = qobject_cast<YkInputDialog *>(QApplication::activeModalWidget());
        if (!pInput || !pInput->isActiveWindow())
            return false;
        // "*" cannot be typed into a name.
        return pInput->lineEdit()->validator() && pInput->textValue() == "New task" && xdoKeys({"Return"});
    });
    script.start();
    QVERIFY(click(find<QToolButton>("btnAdd")));
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone(), 10000);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    const QString strNewTask = sent();
    QVERIFY2(strNewTask.startsWith("newTask*67*{") && strNewTask.endsWith("*New task*2030-05-08T12:03:00"),
        qPrintable(strNewTask));
    const QString strUuid = strNewTask.mid(11, 38);
    // No row before the scheduler confirms.
    QCOMPARE(page(), int(dlgFerrowen::PageAdd));
    reply("TaskAdded");
    QTRY_COMPARE(page(), int(dlgFerrowen::PageSetting));
    auto *pList = find<QListWidget>("taskList");
    QCOMPARE(pList->count(), 1);

    // The user's settings: a name, days, a start two minutes ahead.
    find<QLineEdit>("edtName")->setText(QString::fromUtf8("会议"));
    for (const QString &strDay : days)
        find<QCheckBox>(qPrintable(strDay))->setChecked(true);
    find<QDateTimeEdit>("dtEdtStartTime")->setDateTime(kNow.addSecs(120));
    auto *pOk = find<QToolButton>("btnOK");
    QVERIFY(click(pOk));
    const QString strSave = sent();
    auto *pItem = static_cast<TaskWidgetItem *>(pList->item(0));
    // The end time, three minutes after the new task's start, moved a minute
    // earlier with the start.
    const QString strOptions = "segmentOpt,1,0,100,180,0,1,180,3,05-08-2030 12:05:00,0;earlystart,1;Uuid,"
        + TaskWidgetItem::kVideoPreset;
    QCOMPARE(strSave,
        ProcessServer::frame("setTaskType", {strUuid, QString::number(type), QString::number(mask)})
            + ProcessServer::frame("setTriggersTime", {strUuid, "2030-05-08T12:01:00"})
            + ProcessServer::frame("setTaskDescription", {strUuid, QString::fromUtf8("会议")})
            + ProcessServer::frame("registTask", {strUuid, strOptions}));
    QVERIFY(strSave.contains(QString("setTaskDescription*41*")));
    // Applied only on the confirmation.
    QCOMPARE(pItem->getName(), QString("New task"));
    QCOMPARE(page(), int(dlgFerrowen::PageSetting));
    reply("RegistedTask");
    QTRY_COMPARE(page(), int(dlgFerrowen::PageList));
    QCOMPARE(pItem->getName(), QString::fromUtf8("会议"));
    QCOMPARE(pItem->getType(), type);
    QCOMPARE(pItem->getTaskInfo()->dayMask, mask);
    QCOMPARE(pItem->getStartTime(), kNow.addSecs(120));
    QVERIFY(pItem->getEarlyStart());
}

void tst_dlgFerrowen::switchFlipsWhenConfirmed()
{
    QVERIFY(open(record(kU1, "Evening", true) + record(kU2, "Night", false, "2030-05-10T20:30:00")));
    auto *pList = find<QListWidget>("taskList");
    auto *pItem = static_cast<TaskWidgetItem *>(pList->item(0));
    QCOMPARE(pItem->getUuid(), kU1);
    auto *pRow = static_cast<GwTaskItemWidget *>(pList->itemWidget(pItem));
    QVERIFY(pRow->isSwitchedOn());
    QWidget *pSwitch = pRow->findChild<QWidget *>("frmSwichButton");
    QVERIFY(click(pSwitch));
    const QString strSent = sent();
    QVERIFY2(strSent.startsWith(ProcessServer::frame("setEnable", {kU1, "0"}) + "registTask*"), qPrintable(strSent));
    QVERIFY(pRow->isSwitchedOn());
    QVERIFY(pItem->getTaskInfo()->enabled);
    // The other row becomes current meanwhile: the reply still goes to this one.
    pList->setCurrentRow(1);
    reply("RegistedTask");
    QTRY_VERIFY(!pRow->isSwitchedOn());
    QVERIFY(!pItem->getTaskInfo()->enabled);
    auto *pOther = static_cast<TaskWidgetItem *>(pList->item(1));
    QVERIFY(!pOther->getTaskInfo()->enabled);
}

void tst_dlgFerrowen::deleteWhenConfirmed()
{
    QVERIFY(open(record(kU1, "Evening") + record(kU2, "Night", true, "2030-05-10T20:30:00")));
    auto *pList = find<QListWidget>("taskList");
    pList->setCurrentRow(0);
    m_pDialog->deleteCurrentTask();
    QCOMPARE(sent(), ProcessServer::frame("deleteTask", {kU1}));
    QCOMPARE(pList->count(), 2);
    // Another row becomes current meanwhile: the reply still removes this one.
    pList->setCurrentRow(1);
    reply("TaskDeleted");
    QTRY_COMPARE(pList->count(), 1);
    QCOMPARE(static_cast<TaskWidgetItem *>(pList->item(0))->getUuid(), kU2);
    QCOMPARE(ProcessServer::instance()->tasks().size(), 1);
    pList->setCurrentRow(0);
    m_pDialog->deleteCurrentTask();
    QCOMPARE(sent(), ProcessServer::frame("deleteTask", {kU2}));
    reply("TaskDeleted");
    QTRY_COMPARE(pList->count(), 0);
    QCOMPARE(page(), int(dlgFerrowen::PageAdd));
}
void tst_dlgFerrowen::endTimeRules()
{
    QVERIFY(open(record(kU1, "Evening")));
    m_pDialog->onEdit(find<QListWidget>("taskList")->item(0));
    auto *pStart = find<QDateTimeEdit>("dtEdtStartTime");
    auto *pStop = find<QDateTimeEdit>("dtEdtStopTime");
    auto *pStop2 = find<QDateTimeEdit>("dtEdtStopTime2");
    auto *pStop3 = find<QDateTimeEdit>("dtEdtStopTime3");
    // A moved start moves the end times with it, later or earlier: they keep
    // their distance, and none can be set before the start + 3 s.
    pStart->setDateTime(kNow);
    pStop->setDateTime(kNow.addSecs(100));
    pStop2->setDateTime(kNow.addSecs(100));
    pStart->setDateTime(kNow.addSecs(3600));
    QCOMPARE(pStop->dateTime(), kNow.addSecs(3700));
    QCOMPARE(pStop2->dateTime(), kNow.addSecs(3700));
    QCOMPARE(pStop3->dateTime(), pStop2->dateTime());
    pStart->setDateTime(kNow.addSecs(60));
    QCOMPARE(pStop->dateTime(), kNow.addSecs(160));
    QCOMPARE(pStop2->dateTime(), kNow.addSecs(160));
    pStop->setDateTime(kNow);
    QCOMPARE(pStop->dateTime(), kNow.addSecs(63));
    // "Ending time" with an end in the past: both move to now + 180 s.
    pStart->setDateTime(kNow.addSecs(-7200));
    pStop3->setMinimumDateTime(kNow.addSecs(-7200));
    pStop3->setDateTime(kNow.addSecs(-3600));
    QCOMPARE(pStop2->dateTime(), kNow.addSecs(-3600)); // the two stay equal
    find<QComboBox>("cmbCellStop")->setCurrentIndex(2);
    QCOMPARE(pStop3->dateTime(), kNow.addSecs(180));
    QCOMPARE(pStop2->dateTime(), kNow.addSecs(180));
    QVERIFY(!find<QLabel>("labEndTimeTip")->isHidden());
    QVERIFY(find<QWidget>("frmSegmentSetting")->isHidden());
}

void tst_dlgFerrowen::unknownEndActionLeavesTheCombo()
{
    QVERIFY(open(record(kU1, "Evening")));
    auto *pCombo = find<QComboBox>("cbTask");
    pCombo->setCurrentIndex(2);
    SegmentSetting s;
    s.Shutdown = 4;
    m_pDialog->loadSegmentSetting(s);
    QCOMPARE(pCombo->currentIndex(), 2);
    s.Shutdown = 3;
    m_pDialog->loadSegmentSetting(s);
    QCOMPARE(pCombo->currentIndex(), 3);
}

void tst_dlgFerrowen::twoHundredTasks()
{
    QByteArray list;
    for (int i = 0; i < 200; ++i)
        list += record(QUuid::createUuid().toString(), QString("Task %1").arg(i), i % 2 == 0,
            kNow.addSecs(3600 + 60 * i).toString("yyyy-MM-ddTHH:mm:ss"));
    QSignalSpy spy(ProcessServer::instance(), &ProcessServer::sgFoundEnableTask);
    reply(list);
    QVERIFY(spy.wait(3000));
    QElapsedTimer clock;
    clock.start();
    m_pDialog = std::make_unique<dlgFerrowen>();
    m_pDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
    const qint64 nOpenMs = clock.elapsed();
    auto *pList = find<QListWidget>("taskList");
    QCOMPARE(pList->count(), 200);
    auto *pItem = static_cast<TaskWidgetItem *>(pList->item(150));
    m_pDialog->onEdit(pItem);
    find<QLineEdit>("edtName")->setText("Renamed");
    clock.restart();
    m_pDialog->onSave();
    QVERIFY(sent(100).contains("registTask*"));
    reply("RegistedTask");
    QTRY_COMPARE(pItem->getName(), QString("Renamed"));
    QTRY_COMPARE(page(), int(dlgFerrowen::PageList));
    const qint64 nSaveMs = clock.elapsed();
    qInfo("200 tasks: dialog shown in %lld ms; a save confirmed in its row in %lld ms (with the scheduler's reply)",
        nOpenMs, nSaveMs);
    QVERIFY(nOpenMs < 10000);
}

QTEST_MAIN(tst_dlgFerrowen)
#include "tst_dlgFerrowen.moc"
