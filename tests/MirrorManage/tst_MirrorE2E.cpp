// The mirror manager over the real engine with the test phone, under a
// window manager: the phone's picture fills the mirror window's render area
// where the window really is (the manager places the window after it is
// shown, and the window manager may settle it later), follows a move of the
// window, and the phone leaving brings the wizard back.

#include "RecordTestHost.h"

#include "FakePhone.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include "os/WindowSystem.h"

namespace {

QImage grab(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

bool isBlack(const QColor &color)
{
    return color.red() < 20 && color.green() < 20 && color.blue() < 20;
}

// The picture (a 1080x2340 phone, fitted and centred) covers the render
// area from top to bottom: rows near both edges carry the pattern.
bool pictureFills(const QRect &area)
{
    const QImage picture = grab(area);
    const int x = area.width() / 2;
    // Below the frame-number blocks at the very top.
    return !isBlack(picture.pixelColor(x, area.height() / 20 + 8))
        && !isBlack(picture.pixelColor(x, area.height() - 4));
}

} // namespace

class tst_MirrorE2E : public QObject
{
    Q_OBJECT
private slots:
    void pictureWhereTheWindowIs();
};

void tst_MirrorE2E::pictureWhereTheWindowIs()
{
    RecordTestHost host;
    RecordHost::setInstance(&host);
    // A window in the middle, so that the window manager first puts the
    // mirror window elsewhere before the manager centres it.
    QWidget middle;
    middle.setGeometry(QGuiApplication::primaryScreen()->geometry().center().x() - 500, 200, 1000, 700);
    middle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&middle));
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QSignalSpy connected(pManager, &MirrorManager::connected);
    pManager->startAndroidMirror(QString::fromStdString(phone.videoEndpoint()),
        QString::fromStdString(phone.audioEndpoint()));
    QVERIFY(connected.wait(10000));
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY2(QTest::qWaitFor([&] { return pictureFills(pToolbar->getRenderRect()); }, 5000),
        qPrintable(QString("render area %1,%2 %3x%4; window %5,%6 %7x%8 visible %9")
                       .arg(pToolbar->getRenderRect().x()).arg(pToolbar->getRenderRect().y())
                       .arg(pToolbar->getRenderRect().width()).arg(pToolbar->getRenderRect().height())
                       .arg(pToolbar->frameGeometry().x()).arg(pToolbar->frameGeometry().y())
                       .arg(pToolbar->frameGeometry().width()).arg(pToolbar->frameGeometry().height())
                       .arg(pToolbar->isVisible()) + QString(" X %1,%2").arg(WindowSystem::instance()->frameGeometry(pToolbar->winId()).x()).arg(WindowSystem::instance()->frameGeometry(pToolbar->winId()).y())));

    // Moved by the program: the picture goes with it.
    pToolbar->move(pToolbar->pos() + QPoint(-200, -60));
    QVERIFY(QTest::qWaitFor([&] { return pictureFills(pToolbar->getRenderRect()); }, 5000));

    QSignalSpy wizard(pManager, &MirrorManager::showDlgMirrorRecorder);
    phone.close();
    QVERIFY(wizard.wait(10000));
    QVERIFY(!pManager->hasReceiver());
    QVERIFY(host.boxes.isEmpty());
    MirrorManager::release();
    RecordHost::setInstance(nullptr);
}

QTEST_MAIN(tst_MirrorE2E)
#include "tst_MirrorE2E.moc"
