// The after-recording countdown on its own: texts, counting, Cancel, and the
// reports to its owner.
#include "app/DlgAutoShutdownTips.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

// Stands in for the shell: records what the countdown reports.
class CountdownOwner : public QWidget
{
    Q_OBJECT
public:
    // Reports in order of arrival, so a test can check the sequence as well as the values.
    QList<bool> lstReports;
    // Q_INVOKABLE registers the method with the meta-object system, so it can be called by name
    // through a plain QWidget pointer.
    Q_INVOKABLE void setCountdownShowing(bool bShowing) { lstReports << bShowing; }
};

class TestAutoShutdownTips : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The interval is static, shared by all
    // dialogs, so this also undoes the 20 that countsDownAndAccepts() sets.
    void init() { DlgAutoShutdownTips::setTickInterval(5); }
    void explainsTheTask_data();
    void explainsTheTask();
    void countsDownAndAccepts();
    void cancelRejectsAtOnce();
};

void TestAutoShutdownTips::explainsTheTask_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("start");
    QTest::newRow("shut down") << 1 << "Recording completed, your computer will shut down automatically";
    QTest::newRow("sleep") << 2 << "Recording completed, your computer will sleep automatically";
    QTest::newRow("exit") << 3 << "Recording completed, the program will exit automatically";
    QTest::newRow("none") << 0 << "";
    QTest::newRow("unknown") << 7 << "";
}

void TestAutoShutdownTips::explainsTheTask()
{
    QFETCH(int, task);
    QFETCH(QString, start);
    CountdownOwner owner;
    DlgAutoShutdownTips dialog(&owner);
    dialog.setCompletedTask(task);
    const QString text = dialog.findChild<QLabel *>("lblShutdownTip")->text();
    // startsWith("") is true for any text, so the rows with an empty start need their own check
    // that the label really is empty.
    QVERIFY2(start.isEmpty() ? text.isEmpty() : text.startsWith(start), qPrintable(text));
    QCOMPARE(dialog.findChild<QLabel *>("lblCountTips")->text(), QString("30s"));
    QCOMPARE(dialog.findChild<QPushButton *>("btnCancel")->text(), QString("Cancel"));
}

void TestAutoShutdownTips::countsDownAndAccepts()
{
    // Slower than the default from init(), so that the 1 ms sampling below has time to see the
    // values between ticks.
    DlgAutoShutdownTips::setTickInterval(20);
    CountdownOwner owner;
    DlgAutoShutdownTips dialog(&owner);
    dialog.setCompletedTask(1);
    QCOMPARE(owner.lstReports, QList<bool>({true}));
    auto *label = dialog.findChild<QLabel *>("lblCountTips");
    QStringList shown{label->text()};
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&]() {
        if (shown.last() != label->text())
            shown << label->text();
    });
    // Started before exec(), which blocks; the dialog's event loop then delivers these timeouts
    // alongside the countdown.
    watch.start(1);
    const int result = dialog.exec();
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(shown.first(), QString("30s"));
    QVERIFY(shown.contains("1s"));
    // chopped(1) drops the "s", so "30s" compares as 30. A skipped value passes, a repeated or
    // rising one fails.
    for (int i = 1; i < shown.size(); ++i) // each value once, going down
        QVERIFY(shown[i].chopped(1).toInt() < shown[i - 1].chopped(1).toInt());
    QCOMPARE(label->text(), QString("0s"));
    // Counting down never reports the end itself: the owner acts first.
    QCOMPARE(owner.lstReports, QList<bool>({true}));
}

void TestAutoShutdownTips::cancelRejectsAtOnce()
{
    CountdownOwner owner;
    DlgAutoShutdownTips dialog(&owner);
    dialog.setCompletedTask(2);
    // Has to be scheduled before exec() blocks, and must fire before the count runs out.
    QTimer::singleShot(30, dialog.findChild<QPushButton *>("btnCancel"), &QPushButton::click);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // The true was there before exec(); cancelling adds the false.
    QCOMPARE(owner.lstReports, QList<bool>({true, false}));
    QVERIFY(dialog.findChild<QLabel *>("lblCountTips")->text() != "0s");
}

QTEST_MAIN(TestAutoShutdownTips)
#include "tst_AutoShutdownTips.moc"
