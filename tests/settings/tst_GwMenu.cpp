// The preset drop-down panel: it relays clicks of its preset buttons and of
// "Manage", counts the manager request once, and keeps its column to one
// width.

#include "settings/PersetRecord.h"
#include "settings/ui/GwMenu.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QAbstractButton>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

// Each test builds its own panel on the stack, and the buttons are created as its children, so
// they are destroyed with it. The only state shared between tests is the list of event ids.
class TstGwMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void relaysPresetAndManageClicks();
    void manageTextAfterLanguageChange_data();
    void manageTextAfterLanguageChange();
    void removingDeletesOnlyWhatWasRemoved();
    void longColumnScrollsOnlyVertically();

private:
    // Ids passed to the PersetRecord sender during the current test, in order.
    QList<int> m_lstIds;
};

void TstGwMenu::init()
{
    m_lstIds.clear();
    // Replaces the sender, so that event ids end up in the list where a test can count them.
    PersetRecord::setEventIdSender([this](int id) { m_lstIds << id; });
}

void TstGwMenu::cleanup()
{
    // The installed sender captures this test object, so it must not stay in place after the test.
    PersetRecord::setEventIdSender(nullptr);
}

void TstGwMenu::relaysPresetAndManageClicks()
{
    GwMenu panel;
    auto *first = new QPushButton("Video Recorder", &panel);
    auto *second = new QPushButton("Lecture", &panel);
    first->setCheckable(true);
    second->setCheckable(true);
    panel.addPresetButton(first);
    panel.addPresetButton(second);
    QList<QAbstractButton *> clicked;
    connect(&panel, &GwMenu::buttonClicked, this, [&clicked](QAbstractButton *b) { clicked << b; });
    QSignalSpy manage(&panel, &GwMenu::manageClicked);

    // The second button is clicked first, so a panel that reported the first or the last added
    // button regardless would fail one of the two checks.
    second->click();
    QCOMPARE(clicked, QList<QAbstractButton *>({second}));
    first->click();
    QVERIFY(first->isChecked());
    QVERIFY(!second->isChecked()); // one checked preset at a time
    // Choosing a preset sends no event id; only the manager button does.
    QVERIFY(m_lstIds.isEmpty());

    panel.findChild<QToolButton *>("btnManager")->click();
    QCOMPARE(manage.count(), 1);
    QCOMPARE(m_lstIds, QList<int>({0x4309}));
    // Still the two preset clicks: the manager button is not reported through buttonClicked.
    QCOMPARE(clicked.size(), 2);
}

void TstGwMenu::manageTextAfterLanguageChange_data()
{
    QTest::addColumn<bool>("settingsText");
    QTest::addColumn<QString>("before");
    QTest::newRow("manage") << false << "Manage";
    QTest::newRow("settings") << true << "Settings";
}

void TstGwMenu::manageTextAfterLanguageChange()
{
    QFETCH(bool, settingsText);
    QFETCH(QString, before);
    GwMenu panel(nullptr, settingsText);
    auto *button = panel.findChild<QToolButton *>("btnManager");
    QCOMPARE(button->text(), before);
    // The event is sent directly and no translator is installed, so the text changes only through
    // the panel's own handling. Both rows end on "Manage", whatever the constructor flag was.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&panel, &change);
    QCOMPARE(button->text(), QString("Manage"));
}

void TstGwMenu::removingDeletesOnlyWhatWasRemoved()
{
    GwMenu panel;
    // A QPointer turns null when its object is deleted, which lets the test see deletions without
    // touching freed memory.
    QPointer<QPushButton> button = new QPushButton("A", &panel);
    QPointer<QWidget> header = new QWidget(&panel);
    QPointer<QPushButton> kept = new QPushButton("B", &panel);
    panel.addPresetButton(button);
    panel.addItemWidget(header);
    panel.addPresetButton(kept);
    QSignalSpy buttons(&panel, &GwMenu::buttonClicked);

    panel.removePresetButton(button);
    panel.removeItemWidget(header);
    // Null is accepted by both remove methods and has no effect on the remaining button.
    panel.removePresetButton(nullptr);
    panel.removeItemWidget(nullptr);
    // Checked without returning to the event loop, so the removal has to delete at once;
    // deleteLater() would fail here.
    QVERIFY(!button);
    QVERIFY(!header);
    QVERIFY(kept);
    // The remaining button must still be connected, and only once.
    kept->click();
    QCOMPARE(buttons.count(), 1);
}

void TstGwMenu::longColumnScrollsOnlyVertically()
{
    GwMenu panel;
    for (int i = 0; i < 40; ++i)
        panel.addPresetButton(new QPushButton(QString("A rather long preset name %1").arg(i), &panel));
    // Far too small for 40 buttons with long names, so the content overflows the panel.
    panel.resize(126, 89);
    panel.show();
    // The scroll range is worked out during layout, so the panel has to be on screen before it is
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *area = panel.findChild<QScrollArea *>("scrollArea");
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A maximum above 0 means that the column is taller than the visible part and can be scrolled.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(TstGwMenu)
#include "tst_GwMenu.moc"
