/*
 * Checks the framework's main window through ShellWindow, which is built like a real shell and
 * records the calls made to its hooks. The first step gathers resources in a temporary folder and
 * directs the resource manager there. Tests then trigger menu actions or title-bar buttons and
 * compare the window, the resource manager and the stored settings. Those last two are shared by
 * the whole process, so a value left by one test is seen by the next; the skin and language tests
 * therefore switch back at their end.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QToolButton>
#include <QTest>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Framework/ui/YkFrameTitleBar.h"
#include "Framework/ui/YkMainWindowBase.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"

// A window built like the application's shell, answering the hooks.
class ShellWindow : public YkMainWindowBase
{
    Q_OBJECT
public:
    ShellWindow()
        : YkMainWindowBase(nullptr, Qt::WindowFlags())
    {
        auto *top = new QVBoxLayout(this);
        top->setContentsMargins(0, 0, 0, 0);
        client = new QFrame(this);
        client->setObjectName("ykMainWindowClient");
        top->addWidget(client);
        new QVBoxLayout(client);
        client->layout()->addWidget(new QLabel("home", client));
        // The base was constructed with empty flags; the real ones are set before the final step.
        // There is no maximize hint, so the maximize button is expected to stay hidden.
        setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
        // The skin, language and help menus used by the tests need this call. The bar is a member,
        // so it is destroyed before the base part of the window.
        appendStandardMenus(&menuBar);
        postCreateDerivedMainWindow(true, true, nullptr);
    }
    bool onLanguageChanging(const QString &language) override
    {
        // Noted whatever the answer, so a test can tell that the window was asked, and asked once.
        asked.append(language);
        return handlesLanguage;
    }
public slots:
    // Declared as a slot, as the shell does, to take over the title bar's
    // minimize request.
    void showMinimized()
    {
        // QWidget::showMinimized is not virtual: a call through a base pointer would miss this
        // version, while a lookup by name in the meta-object finds it. The qualified call below
        // does the real work without calling itself.
        ++minimizeRequests;
        QWidget::showMinimized();
    }

public:
    bool onFeedbackRequested(bool show) override
    {
        feedback.append(show);
        return true;
    }

    QFrame *client = nullptr;
    QMenuBar menuBar;
    QStringList asked;
    bool handlesLanguage = false;
    int minimizeRequests = 0;
    QList<bool> feedback;
};

static QAction *actionWithData(QMenu *menu, const QString &data)
{
    for (QAction *action : menu->actions()) {
        // Compares the identifier stored in the action, not its label: the light skin has the data
        // "light" but the text "Light". Null means that the menu has no such entry.
        if (action->data().toString() == data)
            return action;
    }
    return nullptr;
}

class TstYkMainWindowBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleBarCarriesTheCustomContents();
    void skinMenuSwitchesAndRemembersTheSkin();
    void languageMenuAsksTheWindowFirst_data();
    void languageMenuAsksTheWindowFirst();
    void standardActions();
    void minimizeButtonReachesTheWindowsSlot();
    void windowPositionIsRemembered();

private:
    // Holds the resources for the whole run; the folder is deleted together with the test object,
    // after the last test.
    QTemporaryDir m_dir;
};

// Resources of the test's own: the shipped skins plus a second language.
void TstYkMainWindowBase::initTestCase()
{
    // Read before RECORDER_RESOURCE_DIR is changed below, while it still leads to the shipped
    // resources.
    const QString shipped = YkResourceMgr::instance()->resourcesPath();
    QVERIFY(QFile::link(shipped + "/skins", m_dir.filePath("skins")));
    QVERIFY(QFile::copy(shipped + "/product.json", m_dir.filePath("product.json")));
    QDir().mkpath(m_dir.filePath("languages"));
    QFile::copy(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/tests/platform/data/de.qm",
        m_dir.filePath("languages/de.qm"));
    // Covers the copy above, whose result is not looked at; without the file the language menu
    // would have no German entry to test.
    QVERIFY(QFileInfo::exists(m_dir.filePath("languages/de.qm")));
    qputenv("RECORDER_RESOURCE_DIR", m_dir.path().toUtf8());
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
}

void TstYkMainWindowBase::titleBarCarriesTheCustomContents()
{
    ShellWindow window;
    auto *tools = new QLabel("tools");
    window.setCustomTitleContents(tools);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    YkFrameTitleBar *bar = window.titleBar();
    QVERIFY(bar);
    // The label was created without a parent. The title bar has adopted it and, as its parent,
    // deletes it, so contents passed in must be on the heap.
    QCOMPARE(tools->parentWidget(), bar);
    QVERIFY(tools->isVisible());
    QVERIFY(window.client->geometry().top() >= bar->geometry().bottom());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.findChild<QWidget *>("btnMinimize")->isVisible());
    QVERIFY(!window.findChild<QWidget *>("btnMaximize")->isVisible());

    // An untitled window shows the product name.
    auto *title = bar->findChild<QLabel *>("lblAppTitle");
    QCOMPARE(title->text(), YkProductInfo::instance()->productName());
    window.setWindowTitle("Recording");
    QCOMPARE(title->text(), QString("Recording"));
    // Clearing the title brings the product name back, so the fallback is not limited to windows
    // that had no title from the start.
    window.setWindowTitle(QString());
    QCOMPARE(title->text(), YkProductInfo::instance()->productName());

    window.setLargeIcon(YkResourceMgr::instance()->applicationLargeIconPath());
    QVERIFY(!window.windowIcon().isNull());
}

void TstYkMainWindowBase::skinMenuSwitchesAndRemembersTheSkin()
{
    ShellWindow window;
    QMenu *skins = window.skinMenu();
    QVERIFY(skins);
    QAction *dark = actionWithData(skins, "dark");
    QAction *light = actionWithData(skins, "light");
    QVERIFY(dark && light);
    QCOMPARE(light->text(), QString("Light"));
    // The mark reflects the skin chosen in initTestCase, before this window existed.
    QVERIFY(dark->isChecked());

    // One trigger has three effects: the skin in use changes, the choice is stored in the settings
    // and the mark moves to the other entry.
    light->trigger();
    QCOMPARE(YkResourceMgr::instance()->currentSkin(), QString("light"));
    QCOMPARE(YkSettings::instance()->currentSkin(), QString("light"));
    QVERIFY(light->isChecked());
    QVERIFY(!dark->isChecked());

    // A skin switched elsewhere shows in the menu too.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
    QVERIFY(dark->isChecked());
}

void TstYkMainWindowBase::languageMenuAsksTheWindowFirst_data()
{
    // The window's answer: true, it handled the change (a restart); false,
    // the framework switches the running program.
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("closeTip");
    QTest::newRow("handled by the window: no switch now") << true << "en" << "Close";
    QTest::newRow("not handled: switched at once") << false << "de" << QString::fromUtf8("Schließen");
}

void TstYkMainWindowBase::languageMenuAsksTheWindowFirst()
{
    QFETCH(bool, handled);
    QFETCH(QString, language);
    QFETCH(QString, closeTip);
    // Removes the choice stored by an earlier row or run, so that the stored value compared below
    // can come only from this trigger.
    YkSettings::instance()->removeApplicationParam("Application/Language");
    ShellWindow window;
    QMenu *languages = window.languageMenu();
    QVERIFY(languages);
    QAction *german = actionWithData(languages, "de");
    QVERIFY(actionWithData(languages, "en"));
    QVERIFY(german);

    window.handlesLanguage = handled;
    german->trigger();
    QCOMPARE(window.asked, QStringList{"de"});
    QCOMPARE(YkResourceMgr::instance()->currentLanguage(), language);
    // The mark follows the language in use, not the click: when the window handles the request,
    // German stays unmarked although it was triggered.
    QCOMPARE(german->isChecked(), !handled);
    // The framework stores the choice only if it makes the switch itself: "de" in the second row,
    // nothing in the first.
    QCOMPARE(YkSettings::instance()->currentLanguage(), handled ? QString() : language);
    // The window's texts follow the language in use.
    QTRY_COMPARE(window.findChild<QWidget *>("btnClose")->toolTip(), closeTip);
    // The language outlives this window, so English is restored for the next row and the later
    // tests.
    QVERIFY(YkResourceMgr::instance()->setCurrentLanguage("en"));
}

void TstYkMainWindowBase::minimizeButtonReachesTheWindowsSlot()
{
    ShellWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QToolButton *>("btnMinimize")->click();
    // The count is right as soon as click() returns, but the minimized state depends on the window
    // manager and is polled.
    QCOMPARE(window.minimizeRequests, 1);
    QTRY_VERIFY(window.isMinimized());
}

void TstYkMainWindowBase::standardActions()
{
    ShellWindow window;
    // Ids start at 1; a number outside the range gives null rather than some default action.
    QVERIFY(!window.standardAction(0));
    QVERIFY(!window.standardAction(12));
    QAction *feedback = window.standardAction(YkMainWindowBase::ActFeedback);
    QVERIFY(feedback);
    // Triggered from a menu of the window's own, as the shell does.
    QMenu dropDown;
    // Adding an action to a menu does not transfer ownership, so it still belongs to its owner
    // after dropDown is gone.
    dropDown.addAction(feedback);
    feedback->trigger();
    QCOMPARE(window.feedback, QList<bool>{true});
    int present = 0;
    // An id within the range may also have no action. The ones that exist must match the help menu
    // in number.
    for (int id = 1; id <= YkMainWindowBase::ActLast; ++id)
        present += window.standardAction(id) ? 1 : 0;
    QCOMPARE(present, window.helpMenu()->actions().size());
}

void TstYkMainWindowBase::windowPositionIsRemembered()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    YkResourceMgr::instance()->setProgramWidth(320);
    YkResourceMgr::instance()->setProgramHeight(200);
    {
        ShellWindow first;
        // Nothing usable is remembered yet, so the window takes the program size of 320 x 200 and
        // the centre of the screen.
        first.loadDefaultWindowPos(0, 0, true);
        QCOMPARE(first.size(), QSize(320, 200));
        QVERIFY((first.geometry().center() - area.center()).manhattanLength() <= 2);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.move(area.topLeft() + QPoint(40, 30));
        // The move must have taken effect before the window is hidden, or the old position could
        // be the one remembered.
        QTRY_COMPARE(first.pos(), area.topLeft() + QPoint(40, 30));
        first.hide();
    }
    ShellWindow second;
    second.loadDefaultWindowPos(0, 0, true);
    QCOMPARE(second.pos(), area.topLeft() + QPoint(40, 30));

    // A remembered place off every screen is not used.
    YkSettings::instance()->setApplicationParam("Framework/MainWindowPos", QPoint(-5000, -5000));
    ShellWindow third;
    // With false as the last argument the given coordinates are used as they are, (10, 20), once
    // the remembered place has been turned down.
    third.loadDefaultWindowPos(10, 20, false);
    QCOMPARE(third.pos(), QPoint(10, 20));
}

QTEST_MAIN(TstYkMainWindowBase)
#include "tst_YkMainWindowBase.moc"
