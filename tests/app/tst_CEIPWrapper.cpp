// Usage events as the statistics service receives them: one line per event
// in its log, with type, category, action, label and value.
#include "Framework/YKGA.h"
#include "app/AppStartup.h"
#include "app/CEIPWrapper.h"
#include "outreach/FeedBackDialog.h"
#include "settings/ui/GwMenu.h"
#include "uikit/DlgGuide.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "settings/ParameterInfo.h"

#include <QFile>
#include <QSysInfo>
#include <QTest>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

// Returns every event logged so far, oldest first. A log that can't be opened gives an empty list,
// so it counts as zero events rather than as an error.
QStringList eventLines()
{
    QFile file(YKGA::instance()->logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList events;
    // The newline that ends the last event would otherwise yield an empty entry and upset the
    // counting in eventsOf().
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        events << line.section('\t', 1); // without the time
    return events;
}

// Returns only the events that the action added, by skipping as many lines as the log held before.
// With 4 lines before and 6 after, mid(4) gives the last two. This needs a log that only grows and
// that holds the events by the time the action returns.
QStringList eventsOf(const std::function<void()> &action)
{
    const int before = eventLines().size();
    action();
    return eventLines().mid(before);
}

// Builds the expected line for an event of type 0 and value 0, in the form eventLines() returns.
// For "what_record" and "manager" it is "0\tc_recorderbehavior\twhat_record\tmanager\t0".
QString behaviour(const QString &action, const QString &label)
{
    return QString("0\tc_recorderbehavior\t%1\t%2\t0").arg(action, label);
}

} // namespace

class TestCEIPWrapper : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests. The service and the parameters are process-wide singletons, so
    // what is set here holds until a test changes it.
    void initTestCase()
    {
        YKGA::instance()->startService(4);
        // No entry menu: labels carry no menu prefix.
        ParameterInfo::instance()->setEntryMenuIndex(-1);
    }

    void eventById_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("expected");
        // Ids that send exactly one event. The ids between them that send nothing are in the
        // silent list below.
        const struct
        {
            int id;
            const char *action;
            const char *label;
        } rows[] = {
            {0x4201, "a_screenshot", "mainfunc_shot"},
            {0x4203, "a_screenshot", "hotkey_shot"},
            {0x4204, "a_screenshot", "recoring_shot"},
            {0x4205, "a_screenshot", "preview_shot"},
            {0x4206, "a_screenshot", "mini_shot"},
            {0x4207, "a_screenshot", "tray_shot"},
            {0x4208, "a_screenshot", "tray_lshot"},
            {0x4209, "a_screenshot", "tray_mshot"},
            {0x4210, "a_screenshot", "hotkey_lshot"},
            {0x4211, "a_screenshot", "hotkey_mshot"},
            {0x4301, "what_record", "click_video"},
            {0x4302, "what_record", "click_audio"},
            {0x4303, "what_record", "click_camera"},
            {0x4304, "what_record", "click_game"},
            {0x4306, "what_record", "click_more"},
            {0x4307, "what_record", "click_phone"},
            {0x4308, "what_record", "click_window"},
            {0x4309, "what_record", "manager"},
            {0x4311, "what_record", "click_mouse"},
        };
        // Rows are named by the id in hex without prefix, so 0x4201 appears as "4201" in the test
        // output.
        for (const auto &row : rows)
            QTest::newRow(qPrintable(QString::number(row.id, 16)))
                << row.id << QStringList({behaviour(row.action, row.label)});
        // The order counts too, as the lists are compared element by element: the screenshot event
        // comes first.
        QTest::newRow("4310 sends two") << 0x4310
                                        << QStringList({behaviour("a_screenshot", "homefunc_shot"),
                                               behaviour("what_record", "click_shot")});
        // Ids that must leave the log untouched: gaps and neighbours of the known ranges, ids from
        // elsewhere, and 0. The decimal 4097 shows up as "silent 1001".
        for (int silent : {0x4202, 0x420A, 0x420F, 0x4305, 0x430A, 0x430F, 4097, 0x5005, 0x7206, 0})
            QTest::newRow(qPrintable("silent " + QString::number(silent, 16))) << silent << QStringList();
    }

    void eventById()
    {
        QFETCH(int, id);
        QFETCH(QStringList, expected);
        QCOMPARE(eventsOf([id] { CEIPWrapper::instance()->sendEventById(id); }), expected);
    }

    // The same id, 0x4309, gets its label prefix from the entry menu index: 0 gives "mmenu_", 1
    // gives "smenu_" and -1 gives none.
    void managerLabelCarriesEntryMenu_data()
    {
        QTest::addColumn<int>("entryMenu");
        QTest::addColumn<QString>("label");
        QTest::newRow("main menu") << 0 << "mmenu_manager";
        QTest::newRow("second menu") << 1 << "smenu_manager";
        QTest::newRow("no entry menu") << -1 << "manager";
    }

    void managerLabelCarriesEntryMenu()
    {
        QFETCH(int, entryMenu);
        QFETCH(QString, label);
        ParameterInfo::instance()->setEntryMenuIndex(entryMenu);
        const QStringList events = eventsOf([] { CEIPWrapper::instance()->sendEventById(0x4309); });
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the prefix on for later tests.
        ParameterInfo::instance()->setEntryMenuIndex(-1);
        QCOMPARE(events, QStringList({behaviour("what_record", label)}));
    }

    void fullEventKeepsItsFields()
    {
        const QStringList events = eventsOf([] {
            // On failure QVERIFY returns from the lambda only, so the second event is not sent and
            // the comparison below still runs.
            QVERIFY(
                CEIPWrapper::instance()->sendEvent(1, "c_recorderbehavior", "scinit_failed", QString(), 0));
            CEIPWrapper::instance()->sendEvent(5, "c_recorderbehavior", "a_camera_errcode", "1003", 7);
        });
        // A null label still takes up its field, which leaves two tabs in a row before the value.
        QCOMPARE(events,
            QStringList({"1\tc_recorderbehavior\tscinit_failed\t\t0",
                "5\tc_recorderbehavior\ta_camera_errcode\t1003\t7"}));
    }

    // What the start-up hands lower libraries: clicks in them reach the
    // statistics front and the feedback form.
    void serviceHooks_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Manage in the preset panel") << "manage" << behaviour("what_record", "manager");
        QTest::newRow("contact us, privacy guide") << "label_2" << "FeedBackDialog";
        QTest::newRow("contact us, task guide") << "label_6" << "FeedBackDialog";
    }

    // The "manage" row is checked through the log, the others through the class name of the modal
    // window that opens.
    void serviceHooks()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        AppStartup::connectServiceHooks();
        if (where == "manage") {
            GwMenu panel;
            const QStringList events
                = eventsOf([&panel] { panel.findChild<QToolButton *>("btnManager")->click(); });
            QCOMPARE(events, QStringList{expected});
            return;
        }
        // Each link label is tested on its own guide page: label_2 with 0, label_6 with 2.
        DlgGuide guide(where == "label_2" ? 0 : 2, QString(), nullptr);
        QString opened;
        QTimer closer;
        closer.setSingleShot(true);
        // Notes which modal window is open and closes it, so that the blocked call can return. If
        // none is open, the name stays empty and the comparison fails.
        connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->metaObject()->className();
                modal->close();
            }
        });
        // Must be started before the link is activated: a modal form blocks that call, and the
        // timeout can then only arrive through the form's own event loop.
        closer.start(0);
        // Emits the label's signal directly, as a click on the link would, without having to show
        // the guide or find the link's position.
        emit guide.findChild<QLabel *>(where)->linkActivated("..");
        QCOMPARE(opened, expected);
    }

    void baseInfo()
    {
        const QStringList events = eventsOf([] { CEIPWrapper::instance()->sendBaseInfo(); });
        // Also guards the indexing below, since QCOMPARE leaves the test when the count differs.
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0], QString("2\tc_baseinfo\ta_d3d_version\tD3D_FEATURE_UNDEFINE\t0"));
        // The adapter names and the system name are read from the machine running the test, so the
        // expected lines fit any computer. Several adapters are joined with ";" into one label.
        QCOMPARE(
            events[1], "2\tc_baseinfo\ta_graphics_card_type\t" + getDisplayAdapterNames().join(";") + "\t0");
        QCOMPARE(events[2], "2\tc_baseinfo\ta_systemversion\t" + QSysInfo::prettyProductName() + "\t0");
    }
};

QTEST_MAIN(TestCEIPWrapper)
#include "tst_CEIPWrapper.moc"
