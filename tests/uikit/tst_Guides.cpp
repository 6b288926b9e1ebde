/*
 * Checks the help and guide dialogs: which page, picture and texts they show, what their buttons
 * return, and what they store. The tests share the application's settings, a directory of small
 * generated pictures and an object that catches opened file links; init resets the settings, the
 * caught links and the style sheet before each test. Modal dialogs go through execWith, whose
 * callback operates them and brings them to an end. Feedback opener and display rectangle are
 * static hooks, so a test that sets one has to clear it again.
 */
#include "uikit/DlgGameGuide.h"
#include "uikit/DlgGuide.h"
#include "uikit/DlgMiniHelp.h"
#include "uikit/DlgOptionHelp.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "UiKitTestHelp.h"
#include "Utility/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

// The settings are one shared instance, so a flag left by one test would change what the next one
// sees.
static void clearStore()
{
    for (const QString &strKey : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(strKey);
}

// The size is what tells the pictures apart later, since all have the same colour. A failed
// QVERIFY returns from this helper only; the calling slot goes on.
static void writeImage(const QString &strPath, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(strPath));
}

// Stands in for the desktop when a file link is opened. QDesktopServices calls the slot by its
// name, so renaming "open" means changing the registration too.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> m_lstOpened;
public slots:
    void open(const QUrl &url) { m_lstOpened << url; }
};

class TstGuides : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { qApp->setStyleSheet(QString()); }
    void localizedPictureFallsBackToEnglish_data();
    void localizedPictureFallsBackToEnglish();
    void guideTypeChoosesPageAndPicture_data();
    void guideTypeChoosesPageAndPicture();
    void guideButtonsGiveTheirResults_data();
    void guideButtonsGiveTheirResults();
    void privacyButtonOpensTheShortcutAndStaysOpen_data();
    void privacyButtonOpensTheShortcutAndStaysOpen();
    void exitEndsTheWholeApplication();
    void contactLinkOpensTheFeedbackForm();
    void gameTipsShowTheStoredBox();
    void miniTipHidesOnDeactivateAndStoresItsBox();
    void optionHelpTexts_data();
    void optionHelpTexts();
    void optionHelpStaysOnTheDisplay_data();
    void optionHelpStaysOnTheDisplay();

private:
    QTemporaryDir m_dir;
    UrlCatcher m_catcher;
};

void TstGuides::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The language code is put in front of the file name: guide.png in "de" becomes deguide.png.
    // The four sizes differ, so a loaded picture's size shows which file was used.
    writeImage(m_dir.filePath("enguide.png"), 64, 40);
    writeImage(m_dir.filePath("deguide.png"), 32, 20);
    writeImage(m_dir.filePath("enonly.png"), 16, 10);
    writeImage(m_dir.filePath("entask.png"), 48, 30);
    // From here on file links end up in m_catcher and nothing is started on the machine. The
    // handler is not owned, so it has to be unregistered while m_catcher still exists.
    QDesktopServices::setUrlHandler("file", &m_catcher, "open");
}

void TstGuides::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("file");
    // Clears the hook again in case a failing check left its test before the reset at the end.
    DlgOptionHelp::setDisplayRectProvider(nullptr);
}

void TstGuides::init()
{
    clearStore();
    m_catcher.m_lstOpened.clear();
    // The style sheet sets the dialog's picture properties to names without a language code. No
    // file of those exact names exists, so a picture can only come from the localised lookup.
    // Passing both paths in one arg call keeps a percent sign in the first from being taken for a
    // placeholder.
    qApp->setStyleSheet(QString("DlgGuide { qproperty-privacyTipImg: \"%1\"; qproperty-taskTipImg: \"%2\"; }")
                            .arg(m_dir.filePath("guide.png"), m_dir.filePath("task.png")));
}

void TstGuides::localizedPictureFallsBackToEnglish_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown"); // empty: no picture
    QTest::newRow("own language") << "guide.png"
                                  << "de"
                                  << "deguide.png";
    QTest::newRow("english fallback") << "guide.png"
                                      << "fr"
                                      << "enguide.png";
    // There is no deonly.png, so English steps in even though the language has pictures of other
    // names.
    QTest::newRow("english only") << "only.png"
                                  << "de"
                                  << "enonly.png";
    // With neither a German nor an English file the result is empty, not a path to a missing file.
    QTest::newRow("no picture") << "missing.png"
                                << "de" << QString();
}

void TstGuides::localizedPictureFallsBackToEnglish()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QString, shown);
    const QString strResult = DlgGuide::localizedImagePath(m_dir.filePath(file), language);
    QCOMPARE(strResult, shown.isEmpty() ? QString() : m_dir.filePath(shown));
}

void TstGuides::guideTypeChoosesPageAndPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("picture"); // empty: no picture
    QTest::newRow("0 microphone") << 0 << "pagePrivacy" << QSize(64, 40);
    QTest::newRow("1 speaker through microphone") << 1 << "pagePrivacy" << QSize(64, 40);
    QTest::newRow("2 camera") << 2 << "pagePrivacy" << QSize(64, 40);
    QTest::newRow("3 scheduled task") << 3 << "pageTask" << QSize(48, 30);
    // The default QSize counts as empty, which the test reads as "no picture expected".
    QTest::newRow("4 privacy without picture") << 4 << "pagePrivacy" << QSize();
    // A type outside the known ones gets the privacy page with its picture, unlike type 4.
    QTest::newRow("9 other") << 9 << "pagePrivacy" << QSize(64, 40);
}

void TstGuides::guideTypeChoosesPageAndPicture()
{
    QFETCH(int, type);
    QFETCH(QString, page);
    QFETCH(QSize, picture);
    // One log file for each type, so the text searched below comes from this row's dialog alone.
    const QString strLog = m_dir.filePath(QString("guide%1.log").arg(type));
    SetLogfile(qPrintable(strLog));
    DlgGuide dlg(type, "<a href=\"https://help.invalid/\">Get More Help </a>", nullptr);
    // Logging is redirected only around the constructor, and ended before the file is read back.
    SetLogfile("");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), YkProductInfo::instance()->productName(QString()));
    QCOMPARE(dlg.findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(), page);
    QVERIFY(!dlg.findChild<QToolButton *>("btnNext")->isVisible());
    QLabel *pImage = dlg.findChild<QLabel *>(page == "pageTask" ? "lblTaskImg" : "lblPrivacyImg");
    const QPixmap pixmap = pImage->pixmap(Qt::ReturnByValue);
    QFile log(strLog);
    log.open(QIODevice::ReadOnly);
    const QByteArray logText = log.readAll();
    // Without a picture the log must not mention one either; otherwise label, size and logged path
    // all have to agree.
    if (picture.isEmpty()) {
        QVERIFY(pixmap.isNull());
        QVERIFY(!logText.contains("image file path"));
    } else {
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.size(), picture);
        QVERIFY(logText.contains(QString("image file path:[%1] size:[%2*%3]")
                                     .arg(m_dir.filePath(type == 3 ? "entask.png" : "enguide.png"))
                                     .arg(picture.width())
                                     .arg(picture.height())
                                     .toUtf8()));
    }
    const QString strPrivacyText = dlg.findChild<QLabel *>("label")->text();
    // Comparing two truth values checks both directions: type 1 has the speaker text, and the
    // other types do not.
    QCOMPARE(strPrivacyText.startsWith("Recording the current speaker requires"), type == 1);
    QLabel *pHelp = dlg.findChild<QLabel *>("lblHelpUrl");
    QVERIFY(pHelp->text().contains("Get More Help"));
    QVERIFY(pHelp->openExternalLinks());
}

void TstGuides::guideButtonsGiveTheirResults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("retry") << 0 << "toolButton_2" << int(QDialog::Accepted);
    QTest::newRow("authorize later") << 0 << "btnOk" << int(QDialog::Rejected);
    QTest::newRow("operate later") << 3 << "btnLater" << int(QDialog::Rejected);
}

void TstGuides::guideButtonsGiveTheirResults()
{
    QFETCH(int, type);
    QFETCH(QString, button);
    QFETCH(int, result);
    DlgGuide dlg(type, QString(), nullptr);
    // The callback presses the button while the dialog runs; the value that ends the dialog comes
    // back here.
    const int nResult = execWith(dlg, [&dlg, button]() {
        // The search starts at the stacked widget, so a button of the same name elsewhere in the
        // dialog cannot be picked by mistake.
        clickButton(dlg.findChild<QStackedWidget *>("stackedWidget")->findChild<QToolButton *>(button));
    });
    QCOMPARE(nResult, result);
}

void TstGuides::privacyButtonOpensTheShortcutAndStaysOpen_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shortcut"); // empty: nothing opened
    QTest::newRow("0 microphone") << 0 << "privacy_mic.url";
    QTest::newRow("1 speaker") << 1 << "privacy_mic.url";
    QTest::newRow("2 camera") << 2 << "privacy_cam.url";
    QTest::newRow("4 other") << 4 << QString();
}

void TstGuides::privacyButtonOpensTheShortcutAndStaysOpen()
{
    QFETCH(int, type);
    QFETCH(QString, shortcut);
    DlgGuide dlg(type, QString(), nullptr);
    bool bStillOpen = false;
    execWith(dlg, [&]() {
        clickButton(dlg.findChild<QToolButton *>("btnGoSetting"));
        // Read right after the click, before reject() ends the loop; afterwards the dialog would
        // be closed in any case.
        bStillOpen = dlg.isVisible();
        dlg.reject();
    });
    QVERIFY(bStillOpen);
    if (shortcut.isEmpty()) {
        QVERIFY(m_catcher.m_lstOpened.isEmpty());
    } else {
        QCOMPARE(m_catcher.m_lstOpened.size(), 1);
        // The shortcut is expected beside the program's executable, whatever the current directory
        // is.
        QCOMPARE(m_catcher.m_lstOpened.first().toLocalFile(),
            QCoreApplication::applicationDirPath() + "/" + shortcut);
    }
}

void TstGuides::exitEndsTheWholeApplication()
{
    // Neither Accepted (1) nor Rejected (0), so the last check also fails if the dialog never
    // returned.
    int nDialogResult = -2;
    // Fires once the application's loop below is running, so the dialog runs nested inside it and
    // the exit has both loops to end.
    QTimer::singleShot(0, [&nDialogResult]() {
        DlgGuide dlg(3, QString(), nullptr);
        nDialogResult = execWith(dlg, [&dlg]() {
            clickButton(dlg.findChild<QWidget *>("pageTask")->findChild<QToolButton *>("btnClose"));
        });
    });
    // The application's own loop ends too, with code 0.
    QTimer watchdog;
    // If the button closes only the dialog, the outer loop would run on forever; after 5 seconds
    // this ends it with 99, which fails the comparison with 0.
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, []() { QCoreApplication::exit(99); });
    watchdog.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(nDialogResult, int(QDialog::Rejected));
}

void TstGuides::contactLinkOpensTheFeedbackForm()
{
    QList<QWidget *> lstParents;
    // The opener refers to a local list, so it must be cleared before this function ends.
    DlgGuide::setFeedbackOpener([&lstParents](QWidget *pParent) { lstParents << pParent; });
    DlgGuide dlg(3, QString(), nullptr);
    // The signals are emitted directly, without a click on the text. Both links have to pass the
    // dialog itself as parent for the form.
    emit dlg.findChild<QLabel *>("label_6")->linkActivated("..");
    emit dlg.findChild<QLabel *>("label_2")->linkActivated("..");
    DlgGuide::setFeedbackOpener(nullptr);
    QCOMPARE(lstParents, (QList<QWidget *>{&dlg, &dlg}));
    dlg.openFeedback(); // without an opener: nothing happens
}

void TstGuides::gameTipsShowTheStoredBox()
{
    // The pass with false comes last: it leaves the box ticked while the store holds false, so the
    // check after the loop would notice if the dialog had written its box.
    for (bool bStored : {true, false}) {
        YkSettings::instance()->setApplicationParam("Remind/GameGuide", bStored);
        DlgGameGuide dlg(nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.isNotRemind(), bStored);
        QCOMPARE(dlg.findChild<QLabel *>("lblTips")->text(), QString("Game Recording Tips:"));
        QCOMPARE(dlg.findChild<QCheckBox *>("chbRemindAgain")->text(), QString("Don't remind me"));
        dlg.findChild<QCheckBox *>("chbRemindAgain")->setChecked(!bStored);
        QCOMPARE(dlg.isNotRemind(), !bStored);
    }
    // The tips themselves never write the flag; the menu that hosts them does.
    QCOMPARE(YkSettings::instance()->applicationParam("Remind/GameGuide").toBool(), false);
}

void TstGuides::miniTipHidesOnDeactivateAndStoresItsBox()
{
    // init has emptied the store, and without a stored flag the tip is due.
    QVERIFY(DlgMiniHelp::needRemind());
    {
        DlgMiniHelp dlg(nullptr);
        QVERIFY(!dlg.findChild<QCheckBox *>("btnNotRemind")->isChecked());
        const int nResult = execWith(dlg, [&dlg]() {
            dlg.findChild<QCheckBox *>("btnNotRemind")->setChecked(true);
            // sendEvent delivers at once and does not take ownership, so an event on the stack is
            // enough. Losing activation has to end the dialog without any button.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&dlg, &deactivate);
        });
        QCOMPARE(nResult, int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }
    QCOMPARE(YkSettings::instance()->applicationParam("Remind/MniGuide").toInt(), 1);
    QVERIFY(!DlgMiniHelp::needRemind());
    {
        // A second dialog has to start from the stored 1, with the box already ticked. This time
        // it is closed by its button, so both ways of closing are seen to store the box.
        DlgMiniHelp dlg(nullptr);
        QVERIFY(dlg.findChild<QCheckBox *>("btnNotRemind")->isChecked());
        execWith(dlg, [&dlg]() {
            dlg.findChild<QCheckBox *>("btnNotRemind")->setChecked(false);
            clickButton(dlg.findChild<QPushButton *>("btnOK"));
        });
    }
    QCOMPARE(YkSettings::instance()->applicationParam("Remind/MniGuide").toInt(), 0);
    QVERIFY(DlgMiniHelp::needRemind());
}

void TstGuides::optionHelpTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("visible"); // labHelp1..4 visible as 0/1
    QTest::addColumn<bool>("fourthEmpty");
    // The fourth label is visible though its text is empty, so visibility and text are checked
    // separately.
    QTest::newRow("0 float panel") << 0 << "After enabling Allow float panel captured"
                                   << "1001" << true;
    QTest::newRow("1 mouse modes") << 1 << "Fixed Mode: when recording"
                                   << "1110" << false;
    QTest::newRow("2 mouse modes and hotkeys") << 2 << "Fixed Mode: when recording"
                                               << "1111" << false;
    QTest::newRow("3 camera denoise") << 3 << "If the camera has too much noise"
                                      << "1001" << true;
    // An unknown type gets the same texts and labels as type 1.
    QTest::newRow("7 other") << 7 << "Fixed Mode: when recording"
                             << "1110" << false;
}

void TstGuides::optionHelpTexts()
{
    QFETCH(int, type);
    QFETCH(QString, first);
    QFETCH(QString, visible);
    QFETCH(bool, fourthEmpty);
    DlgOptionHelp dlg(nullptr, type);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dlg.findChild<QLabel *>("labHelp1")->text().startsWith(first));
    for (int n = 1; n <= 4; ++n) {
        QLabel *pLabel = dlg.findChild<QLabel *>(QString("labHelp%1").arg(n));
        // Label n belongs to character n - 1: "1110" hides only labHelp4.
        QCOMPARE(pLabel->isVisible(), visible.at(n - 1) == '1');
    }
    QCOMPARE(dlg.findChild<QLabel *>("labHelp4")->text().isEmpty(), fourthEmpty);
    // The text uses the typographic apostrophe U+2019, so a plain one, or a wrongly decoded
    // character, fails here.
    if (type == 3)
        QVERIFY(dlg.findChild<QLabel *>("labHelp1")->text().contains(QString("doesn\u2019t")));
}

void TstGuides::optionHelpStaysOnTheDisplay_data()
{
    QTest::addColumn<QRect>("display");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("shifted");
    const QRect rcFirst(0, 0, 1920, 1080);
    // Starts at x = 1920, so a position has to be judged against the display's own edges and not
    // against its width alone.
    const QRect rcSecond(1920, 0, 1920, 1080);
    QTest::newRow("fits") << rcFirst << QPoint(100, 100) << false << false;
    QTest::newRow("near the bottom") << rcFirst << QPoint(100, 1000) << true << false;
    QTest::newRow("near the right") << rcFirst << QPoint(1900, 100) << false << true;
    QTest::newRow("near the corner") << rcFirst << QPoint(1900, 1000) << true << true;
    QTest::newRow("second display, fits") << rcSecond << QPoint(2000, 100) << false << false;
    QTest::newRow("second display, near the right") << rcSecond << QPoint(3800, 100) << false << true;
}

void TstGuides::optionHelpStaysOnTheDisplay()
{
    QFETCH(QRect, display);
    QFETCH(QPoint, at);
    QFETCH(bool, flipped);
    QFETCH(bool, shifted);
    // Replaces the real screen with the row's rectangle, which makes the result independent of the
    // machine. The rectangle is captured by value, so the hook does not depend on this function's
    // variables.
    DlgOptionHelp::setDisplayRectProvider([display]() { return display; });
    DlgOptionHelp dlg(nullptr, 2);
    dlg.move(at);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QSize size = dlg.size();
    // When the window would pass the bottom edge, it is placed above the requested point: for y =
    // 1000 its top is at 1000 minus its height.
    QCOMPARE(dlg.pos().y(), flipped ? at.y() - size.height() : at.y());
    // QRect::right() is the last column inside, 1919 for the first display, so 1 is added to get
    // the edge at 1920. The shifted window then ends flush with it.
    QCOMPARE(dlg.pos().x(), shifted ? display.right() + 1 - size.width() : at.x());
    DlgOptionHelp::setDisplayRectProvider(nullptr);
}

QTEST_MAIN(TstGuides)
#include "tst_Guides.moc"
