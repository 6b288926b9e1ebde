// The small windows around screenshots: the preview of a long shot, the
// instruction strip, and the option pop-ups other windows put into their
// menus, shown on the test X server in the shipped skin and clicked there.

#include "Framework/YkResourceMgr.h"
#include "support/XdoDrag.h"
#include "support/XdoWidget.h"
#include "screenshot/DlgLongShotPaint.h"
#include "screenshot/DlgTopForSnapShot.h"
#include "screenshot/FrmOptionMenu.h"
#include "screenshot/FrmSnapshot.h"
#include "screenshot/FrmTipMenu.h"
#include "screenshot/FrmTopMostMenu.h"
#include "support/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

// Builds each small window alone, brings it into a known state through its setters or real clicks,
// and reads the result from its size, its signals or child widgets found by object name. The skin
// is loaded once, before the first window is made. Windows that take clicks must be exposed and
// active first, which showAsMenu() or the test itself waits for. The _data slots supply rows, and
// the slot of the same name runs once for each of them.
class tst_SnapshotPopups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void longShotPreviewSize_data();
    void longShotPreviewSize();
    void instructionModes_data();
    void instructionModes();
    void keyNamesTakeTheSkinColour();
    void stripKeptOnScreenExceptWhenFollowing_data();
    void stripKeptOnScreenExceptWhenFollowing();
    void snapshotCounts_data();
    void snapshotCounts();
    void topMostChoices();
    void optionPages();
    void tipText();

private:
    // Gives null when there is no such child; the warning leaves the missing name in the log,
    // which a failure further on would not show.
    template <class T> static T *child(QWidget *pParent, const char *pszName)
    {
        T *pChild = pParent->findChild<T *>(pszName);
        if (!pChild)
            qWarning("no %s", pszName);
        return pChild;
    }
    static bool click(QAbstractButton *pButton) { return clickHeard(pButton); }
    // Shown as in the drop-down menu that holds it: no frame of its own.
    static bool showAsMenu(QWidget *pMenu);
    // Each button clicked gives its value through the spied signal.
    template <class T>
    static void clicksGive(QWidget *pMenu, QSignalSpy &spy, const QList<QPair<const char *, int>> &buttons)
    {
        // takeFirst() empties the spy after each click, so the count starts from 0 for the next
        // button and a value cannot be taken for an earlier one. A failed check leaves only this
        // function, and the calling test goes on.
        for (const auto &button : buttons) {
            QVERIFY(click(child<T>(pMenu, button.first)));
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().first().toInt(), button.second);
        }
    }
};

bool tst_SnapshotPopups::showAsMenu(QWidget *pMenu)
{
    // The flags come before show(), because changing them on a shown window hides it again.
    pMenu->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    pMenu->move(400, 300);
    pMenu->show();
    if (!QTest::qWaitForWindowExposed(pMenu))
        return false;
    pMenu->activateWindow();
    // The window manager grants activation some time after the request, so it is waited for, up to
    // five seconds.
    return QTest::qWaitFor([pMenu] { return pMenu->isActiveWindow(); }, 5000);
}

void tst_SnapshotPopups::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark"));
}

void tst_SnapshotPopups::longShotPreviewSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("scrollBar");
    // The window is 18 pixels taller than the picture, whose shown height stops at 800. 800 gives
    // 818 without a scroll bar; 801 also gives 818, but adds 30 pixels of width for the bar, so
    // 1200 becomes 1230.
    QTest::newRow("as tall as allowed") << QSize(1200, 800) << QSize(1200, 818) << false;
    QTest::newRow("one pixel taller") << QSize(1200, 801) << QSize(1230, 818) << true;
    QTest::newRow("small") << QSize(300, 200) << QSize(300, 218) << false;
}

void tst_SnapshotPopups::longShotPreviewSize()
{
    QFETCH(QSize, image);
    QFETCH(QSize, window);
    QFETCH(bool, scrollBar);
    DlgLongShotPaint preview;
    QImage picture(image, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The preview is never shown: setImage() alone has to set the size and both scroll bar
    // policies.
    preview.setImage(picture);
    QCOMPARE(preview.size(), window);
    QCOMPARE(preview.scrollArea()->verticalScrollBarPolicy(),
        scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(preview.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void tst_SnapshotPopups::instructionModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("words");
    QTest::newRow("scrolling") << 0 << "frame" << "Space";
    QTest::newRow("menu, following") << 1 << "frame_2" << "Pop up the menu";
    QTest::newRow("menu, window picked") << 2 << "frame_3" << "Shift";
    // A mode without a case of its own falls back to the same frame as mode 2.
    QTest::newRow("any other") << 5 << "frame_3" << "Ctrl";
}

void tst_SnapshotPopups::instructionModes()
{
    QFETCH(int, mode);
    QFETCH(QString, frame);
    QFETCH(QString, words);
    DlgTopForSnapShot strip;
    strip.setMode(mode);
    // The mode decides which frame is shown, so the size is fitted after it and before the strip
    // appears.
    strip.adjustSize();
    strip.move(300, 300);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // Exactly one of the three frames may show. A child is visible only in a shown window, hence
    // the wait before.
    for (const char *pszFrame : {"frame", "frame_2", "frame_3"})
        QCOMPARE(child<QFrame>(&strip, pszFrame)->isVisible(), frame == pszFrame);
    QString shown;
    // The texts of all labels in the frame are joined, so the words are found whichever label
    // holds them.
    for (QLabel *pLabel : child<QFrame>(&strip, qPrintable(frame))->findChildren<QLabel *>())
        shown += pLabel->text();
    QVERIFY2(shown.contains(words), qPrintable(shown));
    const QStringList cut = WindowLook::cutOrOverlappedText(&strip);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
}

void tst_SnapshotPopups::keyNamesTakeTheSkinColour()
{
    DlgTopForSnapShot strip;
    strip.setMode(0);
    QVERIFY(child<QLabel>(&strip, "label_3")->text().contains("<font color = \"#ff0000\">\"Esc\"</font>"));
    strip.setStyleSheet("DlgTopForSnapShot { qproperty-strColor: \"#00aa00\"; }");
    // A qproperty value is applied when the widget is polished. The strip is never shown here, so
    // that has to be forced.
    strip.ensurePolished();
    QCoreApplication::processEvents();
    // Setting the mode again builds the text anew, now with the colour from the style sheet.
    strip.setMode(0);
    QVERIFY(child<QLabel>(&strip, "label_3")->text().contains("<font color = \"#00aa00\">\"Esc\"</font>"));
}

void tst_SnapshotPopups::stripKeptOnScreenExceptWhenFollowing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pulledIn");
    QTest::newRow("scrolling") << 0 << true;
    QTest::newRow("menu, following the mouse") << 1 << false;
    QTest::newRow("menu, window picked") << 2 << true;
}

void tst_SnapshotPopups::stripKeptOnScreenExceptWhenFollowing()
{
    QFETCH(int, mode);
    QFETCH(bool, pulledIn);
    DlgTopForSnapShot strip;
    strip.setMode(mode);
    strip.adjustSize();
    strip.move(100, 100);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // Past the bottom-right corner of the right display.
    strip.move(3840 - strip.width() / 2, 1080 - strip.height() / 2);
    const QRect desktop(0, 0, 3840, 1080);
    if (pulledIn) {
        QTRY_VERIFY2(desktop.contains(strip.geometry()), qPrintable(QString("%1,%2").arg(strip.x()).arg(strip.y())));
    } else {
        // While following the mouse the strip must stay exactly where it was put, even partly off
        // the screen.
        QTRY_COMPARE(strip.pos(), QPoint(3840 - strip.width() / 2, 1080 - strip.height() / 2));
    }
}

void tst_SnapshotPopups::snapshotCounts_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("openFolder");
    QTest::addColumn<int>("count");
    // The count is the item's index plus 2, so the nine items stand for 2 to 10. With continuous
    // shots off the choice is ignored: index 3 stands for 5, yet the count is 1.
    QTest::newRow("off, showing 5") << false << 3 << true << 1;
    QTest::newRow("on, first item") << true << 0 << false << 2;
    QTest::newRow("on, last item") << true << 8 << true << 10;
}

void tst_SnapshotPopups::snapshotCounts()
{
    QFETCH(bool, continuous);
    QFETCH(int, item);
    QFETCH(bool, openFolder);
    QFETCH(int, count);
    FrmSnapshot popup;
    // As in the drop-down menu that holds it: no frame of its own.
    popup.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup.move(400, 400);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.activateWindow();
    QTRY_VERIFY(popup.isActiveWindow());
    auto *pCombo = child<QComboBox>(&popup, "comboBox");
    QCOMPARE(pCombo->count(), 9);
    QVERIFY(!pCombo->isEnabled());
    if (continuous) {
        QVERIFY(click(child<QCheckBox>(&popup, "chkContShot")));
        QTRY_VERIFY(pCombo->isEnabled());
    }
    // A disabled combo box still takes an index from code, which gives the row with the option off
    // its ignored choice.
    pCombo->setCurrentIndex(item);
    if (openFolder) {
        QVERIFY(click(child<QCheckBox>(&popup, "chkOpenFolder")));
        QTRY_VERIFY(child<QCheckBox>(&popup, "chkOpenFolder")->isChecked());
    }
    int nCount = 0;
    // Both start at values no row expects, so an output left unwritten fails the comparison.
    bool bOpen = !openFolder;
    popup.getSnapshotOptions(&nCount, &bOpen);
    QCOMPARE(nCount, count);
    QCOMPARE(bOpen, openFolder);
}

void tst_SnapshotPopups::topMostChoices()
{
    FrmTopMostMenu menu;
    QVERIFY(showAsMenu(&menu));
    QSignalSpy changed(&menu, &FrmTopMostMenu::sigChangeTopMost);
    // Each click picks a button other than the one before, as clicking a radio button already
    // checked changes nothing.
    clicksGive<QRadioButton>(&menu, changed, {{"rbBoxTop", 2}, {"rbBoxAndMainTop", 1}, {"rbCancelTop", 0}});
    menu.setTopMostType(1);
    QVERIFY(child<QRadioButton>(&menu, "rbBoxAndMainTop")->isChecked());
    // 3 matches no button, and the earlier choice stays checked.
    menu.setTopMostType(3);
    QVERIFY(child<QRadioButton>(&menu, "rbBoxAndMainTop")->isChecked());
    // clicksGive() has taken out the signals of the clicks, so 0 shows that setTopMostType() sends
    // none: only the user's choice is reported.
    QCOMPARE(changed.count(), 0);
}

void tst_SnapshotPopups::optionPages()
{
    FrmOptionMenu menu;
    QVERIFY(showAsMenu(&menu));
    QSignalSpy pages(&menu, &FrmOptionMenu::sigRecordSetting);
    // The values are page numbers for the receiver and do not follow the order of the clicks.
    clicksGive<QPushButton>(
        &menu, pages, {{"btnRecordSetting", 5}, {"btnOutputSetting", 1}, {"btnMouseSetting", 0}, {"btnHotkeySetting", 4}});
}

void tst_SnapshotPopups::tipText()
{
    FrmTipMenu tip;
    // A new tip already carries a text of its own, which setText() then replaces completely.
    QVERIFY(child<QLabel>(&tip, "label")->text().startsWith("Videos with longer keyframe interval"));
    tip.setText("Another tip");
    QCOMPARE(child<QLabel>(&tip, "label")->text(), QString("Another tip"));
}

QTEST_MAIN(tst_SnapshotPopups)
#include "tst_SnapshotPopups.moc"
