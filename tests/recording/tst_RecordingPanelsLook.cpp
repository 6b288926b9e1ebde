// The recording panels as they look in each skin on the test X server: the
// floating panel shrunk and grown with its longest time, and the tray hint.
// Nothing clipped; a picture of each goes to the test pictures folder.
#include "Framework/YkResourceMgr.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/DlgRecFloat.h"
#include "recording/DlgTrayHelp.h"
#include "recording/RecordControl.h"
#include "support/WidgetLook.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>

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
};

void tst_RecordingPanelsLook::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_RecordingPanelsLook::cleanupTestCase()
{
    HotkeyManage::release();
    RecordControl::release();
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

QTEST_MAIN(tst_RecordingPanelsLook)
#include "tst_RecordingPanelsLook.moc"
