/*
 * Checks a skin selection dialog that shows one radio button item per installed skin and reports a
 * click through sgChooseSkin. The dialog itself only sends the name: the running skin changes when
 * the signal is connected to YkResourceMgr::setCurrentSkin, as two of the tests do. The current
 * skin is state of the whole process, so init() sets it back to light before each test. The
 * helpers find items and labels by type, object name and the skinName property, which makes those
 * names part of what the tests depend on.
 */
#include "uikit/DlgSkinChoose.h"
#include "uikit/GwSkinShow.h"
#include "uikit/UiKitPaths.h"

#include "Framework/YkResourceMgr.h"
#include "UiKitTestHelp.h"

#include <QSignalSpy>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>

static QList<GwSkinShow *> items(DlgSkinChoose &dlg)
{
    return dlg.findChildren<GwSkinShow *>();
}

// Matches on the internal skin name stored as a property, since the button's text is the display
// name ("Dark" for "dark"). Gives nullptr when no item matches.
static GwSkinShow *itemOf(DlgSkinChoose &dlg, const QString &strSkin)
{
    for (GwSkinShow *pItem : items(dlg)) {
        if (pItem->radioButton()->property("skinName").toString() == strSkin)
            return pItem;
    }
    return nullptr;
}

// The colour the dialog's client area is painted with right now.
static QColor clientColour(DlgSkinChoose &dlg)
{
    // grab() renders the widget at the time of the call, so the result does not depend on what has
    // already reached the screen. The sample lies close to the lower left corner: for a height of
    // 200 it is pixel (2, 197).
    QWidget *pClient = dlg.findChild<QWidget *>("ykDialogExClient");
    return pClient->grab().toImage().pixelColor(2, pClient->height() - 3);
}

class TstSkinChoose : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and data row. It is needed because okClosesWithoutSwitching,
    // for one, ends with the dark skin active.
    void init() { QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light")); }
    void listsEveryInstalledSkinWithItsPicture();
    void clickingASkinSwitchesTheRunningSkin();
    void clickingTheCurrentSkinAgainSendsItAgain();
    void okClosesWithoutSwitching();
    void skinWithoutPreviewShowsOnlyItsName();
    void picturePathsTakeTheLanguage_data();
    void picturePathsTakeTheLanguage();
};

void TstSkinChoose::listsEveryInstalledSkinWithItsPicture()
{
    const QStringList lstSkins = YkResourceMgr::instance()->installSkins();
    // More skins than these two may be installed; the loop below takes whatever the manager lists.
    QVERIFY(lstSkins.contains("light") && lstSkins.contains("dark"));
    DlgSkinChoose dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(items(dlg).size(), lstSkins.size());
    for (const QString &strSkin : lstSkins) {
        GwSkinShow *pItem = itemOf(dlg, strSkin);
        QVERIFY(pItem);
        QCOMPARE(pItem->radioButton()->text(), YkResourceMgr::instance()->nativeSkinName(strSkin));
        // Only the running skin's button may be checked, and init() has made that light.
        QCOMPARE(pItem->radioButton()->isChecked(), strSkin == "light");
        // Returning by value gives a null pixmap, not a null pointer, when the label has no
        // picture.
        QVERIFY(!pItem->findChild<QLabel *>("lblShowSkin")->pixmap(Qt::ReturnByValue).isNull());
    }
    QCOMPARE(itemOf(dlg, "dark")->radioButton()->text(), QString("Dark"));
    QVERIFY(!dlg.findChild<QLabel *>("label_4")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(dlg.findChild<QLabel *>("label")->text(),
        QString("Choose your favorite skin the first time you start the Recorder."));
    QCOMPARE(dlg.findChild<QLabel *>("label_5")->text(), QString("You can switch skin in menu later:"));
}

void TstSkinChoose::clickingASkinSwitchesTheRunningSkin()
{
    DlgSkinChoose dlg(nullptr);
    // The start-up code's wiring: the shell switches the skin.
    connect(&dlg, &DlgSkinChoose::sgChooseSkin, YkResourceMgr::instance(), &YkResourceMgr::setCurrentSkin);
    QSignalSpy chosen(&dlg, &DlgSkinChoose::sgChooseSkin);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Taken before the click, as the reference for both the change to dark and the return to
    // light.
    const QColor lightColour = clientColour(dlg);

    clickButton(itemOf(dlg, "dark")->radioButton());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QString("dark"));
    QCOMPARE(YkResourceMgr::instance()->currentSkin(), QString("dark"));
    QCOMPARE(dlg.chosenSkin(), QString("dark"));
    QVERIFY(itemOf(dlg, "dark")->radioButton()->isChecked());
    QVERIFY(!itemOf(dlg, "light")->radioButton()->isChecked());
    // The switch reaches the application's style sheet before the click returns, so no waiting is
    // needed here, unlike for the painted colour.
    QVERIFY(qApp->styleSheet().contains("#22262c"));
    // The open dialog itself took the new skin.
    QTRY_VERIFY(clientColour(dlg) != lightColour);
    // A changed colour alone would not show the direction; dark has to be darker than light.
    QVERIFY(clientColour(dlg).lightness() < lightColour.lightness());
    // No override cursor may be left on the application after the switch.
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    clickButton(itemOf(dlg, "light")->radioButton());
    QCOMPARE(YkResourceMgr::instance()->currentSkin(), QString("light"));
    QTRY_COMPARE(clientColour(dlg), lightColour);
}

void TstSkinChoose::clickingTheCurrentSkinAgainSendsItAgain()
{
    DlgSkinChoose dlg(nullptr);
    QSignalSpy chosen(&dlg, &DlgSkinChoose::sgChooseSkin);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // This button is already checked, so its checked state does not change. The signal therefore
    // has to follow from the click itself, not from a toggle.
    clickButton(itemOf(dlg, "light")->radioButton());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QString("light"));
}

void TstSkinChoose::okClosesWithoutSwitching()
{
    DlgSkinChoose dlg(nullptr);
    connect(&dlg, &DlgSkinChoose::sgChooseSkin, YkResourceMgr::instance(), &YkResourceMgr::setCurrentSkin);
    QSignalSpy chosen(&dlg, &DlgSkinChoose::sgChooseSkin);
    // The clicks have to happen while the dialog is running, so they are passed in as a callback;
    // the one on btnOK ends the dialog with Accepted.
    const int nResult = execWith(dlg, [&dlg]() {
        clickButton(itemOf(dlg, "dark")->radioButton());
        clickButton(dlg.findChild<QToolButton *>("btnOK"));
    });
    QCOMPARE(nResult, int(QDialog::Accepted));
    QCOMPARE(chosen.count(), 1); // only the click, nothing from OK
    QCOMPARE(YkResourceMgr::instance()->currentSkin(), QString("dark"));
}

void TstSkinChoose::skinWithoutPreviewShowsOnlyItsName()
{
    const QString strOld = qApp->styleSheet();
    // A later rule of equal weight wins in a style sheet, so appending overrides the skin's own
    // list. It must be in place before the item is shown, because qproperty values are applied
    // when a widget is polished. The list holds one light picture and empty entries, hence nothing
    // for dark.
    qApp->setStyleSheet(strOld + "\nGwSkinShow { qproperty-skins: \"@x/preview_light.svg;;\"; }");
    GwSkinShow item(nullptr);
    item.setSkin("dark");
    item.show();
    QVERIFY(QTest::qWaitForWindowExposed(&item));
    QVERIFY(item.radioButton()->isVisible());
    QCOMPARE(item.radioButton()->text(), QString("Dark"));
    QVERIFY(item.findChild<QLabel *>("lblShowSkin")->pixmap(Qt::ReturnByValue).isNull());
    // The style sheet belongs to the whole application, so the tests that follow need the old one
    // back.
    qApp->setStyleSheet(strOld);
}

void TstSkinChoose::picturePathsTakeTheLanguage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("localized");
    // The language code goes in front of the last dot: "help.png" with "de" becomes "helpde.png".
    QTest::newRow("file with suffix") << "/r/images/help.png"
                                      << "/r/images/helpde.png";
    // Without a dot there is no place for the code, and the path comes back unchanged.
    QTest::newRow("no suffix") << "/r/images/help"
                               << "/r/images/help";
    // Only the last dot counts, so "v2" stays whole and the code lands before ".svg".
    QTest::newRow("two dots") << "/r/help.v2.svg"
                              << "/r/help.v2de.svg";
}

void TstSkinChoose::picturePathsTakeTheLanguage()
{
    QFETCH(QString, path);
    QFETCH(QString, localized);
    QCOMPARE(UiKitPaths::withLanguage(path, "de"), localized);
    // The list is separated by semicolons, and the entry whose file name carries the skin name is
    // picked.
    QCOMPARE(GwSkinShow::previewPath("/a/preview_light.svg;/a/preview_dark.svg", "dark"),
        QString("/a/preview_dark.svg"));
    QCOMPARE(GwSkinShow::previewPath("/a/preview_light.svg", "Light"), QString()); // case counts
}

QTEST_MAIN(TstSkinChoose)
#include "tst_SkinChoose.moc"
