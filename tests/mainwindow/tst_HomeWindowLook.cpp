// The home window as it looks in each skin: every page shown in turn, no
// text cut off or shortened, every icon of the page drawn at the display's
// zoom, the Record button whole. With RECORDER_SHOTS_DIR set, a picture of
// each page is saved there to be looked at. The test runs twice: at the test
// server's 100 % and at 200 % (QT_FONT_DPI=192).
#include "HomeTestHost.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "mainwindow/MainWindow.h"
#include "settings/PersetRecord.h"
#include "settings/ui/GwButtonGifBg.h"
#include "settings/ui/PersetMenuView.h"
#include "support/FakeEngine.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class TestHomeWindowLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesInEachSkin_data();
    void pagesInEachSkin();

private:
    void checkNothingClipped(QWidget *pPage);
    void checkIconsDrawn(QWidget *pPage);
    void checkRecordButtonWhole(Ui::MainWindow *ui);
};

void TestHomeWindowLook::initTestCase()
{
    PersetMenuView::install();
    QApplication::setQuitOnLastWindowClosed(false);
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040})});
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Out", "out0")});
    YkSettings::instance()->setApplicationParam("Remind/GameGuide", true);
}

void TestHomeWindowLook::pagesInEachSkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("type"); // -1: the mode chooser
    for (const char *pszSkin : {"dark", "light"}) {
        for (int type : {0, 2, 5, 1, -1})
            QTest::newRow(qPrintable(QString("%1 %2").arg(pszSkin).arg(type))) << pszSkin << type;
    }
}

void TestHomeWindowLook::pagesInEachSkin()
{
    QFETCH(QString, skin);
    QFETCH(int, type);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    FakeShell shell;
    auto pWindow = std::make_unique<MainWindow>(nullptr);
    pWindow->setMainWindowBase(&shell);
    pWindow->initGameMenus();
    pWindow->initCoreProperty();
    pWindow->ensurePolished();
    auto *pLayout = new QVBoxLayout(&shell);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pWindow->centralWidget());
    pWindow->initDefaultMode();
    Ui::MainWindow *ui = pWindow->form();
    if (type >= 0) {
        PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType(type)));
    } else {
        ui->frmContent->setCurrentWidget(ui->frmContentChose);
    }
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    QTRY_VERIFY(!ui->frmContent->isAnimating());
    QWidget *pPage = ui->frmContent->currentWidget();
    checkNothingClipped(&shell);
    checkIconsDrawn(pPage);
    if (type >= 0)
        checkRecordButtonWhole(ui);
    const QString strShots = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (!strShots.isEmpty()) {
        QDir().mkpath(strShots);
        const QString strName = QString("%1/home_%2_%3_zoom%4.png")
                                    .arg(strShots, skin, type < 0 ? "chooser" : QString::number(type))
                                    .arg(YkResourceMgr::getZoomDPI());
        QVERIFY(shell.grab().save(strName));
    }
    pWindow.reset();
}

void TestHomeWindowLook::checkNothingClipped(QWidget *pHost)
{
    // The windows a page opens (the lock-window dialog) are checked too.
    for (QWidget *pWidget : pHost->findChildren<QWidget *>()) {
        if (!pWidget->isVisible())
            continue;
        QString strText;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !pLabel->wordWrap())
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        if (strText.isEmpty())
            continue;
        const int nNeeded = pWidget->minimumSizeHint().width();
        QVERIFY2(pWidget->width() >= nNeeded,
            qPrintable(QString("%1 \"%2\": %3 < %4").arg(pWidget->objectName(), strText).arg(pWidget->width()).arg(nNeeded)));
        if (pWidget->window() == pHost)
            QVERIFY2(!strText.contains(QChar(0x2026)), qPrintable(pWidget->objectName() + " \"" + strText + "\""));
    }
}

// The ring and its hover picture fit in the button, and no parent cuts it.
void TestHomeWindowLook::checkRecordButtonWhole(Ui::MainWindow *ui)
{
    auto *pRing = ui->frmGif->findChild<QLabel *>();
    QVERIFY(pRing);
    const QSize ring = pRing->size();
    QVERIFY2(ring.width() >= int(60 * YkResourceMgr::getZoomDPI()), qPrintable(QString::number(ring.width())));
    QVERIFY(ui->frmGif->rect().contains(pRing->geometry()));
    QCOMPARE(pRing->visibleRegion().boundingRect(), pRing->rect());
    // The circle that answers the pointer grows with the ring (the skin's 32
    // of a 64-pixel ring at 100 %).
    QVERIFY2(ui->frmGif->radius() * 2 >= ring.width() * 9 / 10, qPrintable(QString::number(ui->frmGif->radius())));
}

void TestHomeWindowLook::checkIconsDrawn(QWidget *pPage)
{
    const int nSmallest = int(16 * YkResourceMgr::getZoomDPI());
    for (QAbstractButton *pButton : pPage->findChildren<QAbstractButton *>()) {
        if (!pButton->isVisible())
            continue;
        if (pButton->text().isEmpty())
            QVERIFY2(!pButton->icon().isNull(), qPrintable(pButton->objectName()));
        if (!pButton->icon().isNull())
            QVERIFY2(pButton->iconSize().width() >= nSmallest,
                qPrintable(QString("%1: %2").arg(pButton->objectName()).arg(pButton->iconSize().width())));
    }
}

QTEST_MAIN(TestHomeWindowLook)
#include "tst_HomeWindowLook.moc"
