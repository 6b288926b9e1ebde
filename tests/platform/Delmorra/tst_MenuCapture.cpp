// The engine's pop-up menu shot on the test X server (two 1920x1080
// monitors side by side): a Qt pop-up menu opened by a real right click,
// pointed at and taken with a real key, all through xdotool. What the
// program sees is what the callback receives, on which thread, and the
// picture the capture hands over.

#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "support/CompositorSelection.h"
#include "support/XdoDrag.h"

#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QTest>
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStyleHintReturn>
#include <QStyleOption>
#include <QVector>
#include <QX11Info>

#include <mutex>

namespace {

struct Report
{
    QString name;
    int value = 0; // display or result
    QRect rect; // left, top, width, height
    QPoint point;
    bool bGuiThread = false;
};

class RecordingCallback : public CMenushotCallback
{
public:
    QVector<Report> reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    int count(const QString &name)
    {
        int n = 0;
        for (const Report &r : reports())
            n += r.name == name ? 1 : 0;
        return n;
    }
    Report last(const QString &name)
    {
        const QVector<Report> all = reports();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).name == name)
                return all.at(i);
        }
        return Report();
    }

    void OnComplete(ScHResult hr) override { add({"Complete", int(hr), QRect(), QPoint()}); }
    void OnWindowPicked(int display, const ScRect *rc) override
    {
        add({"Picked", display, QRect(rc->left, rc->top, rc->width(), rc->height()), QPoint()});
    }
    void OnMouseMove(int, ScPoint pt) override { add({"Move", 0, QRect(), QPoint(pt.x, pt.y)}); }

private:
    void add(Report r)
    {
        r.bGuiThread = QThread::currentThread() == qApp->thread();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.append(r);
    }

    std::mutex m_mutex;
    QVector<Report> m_reports;
};

// Space does not choose the item under the pointer, so the menu stays for
// its picture whichever key takes it.
class SpaceKeepsTheMenu : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_SpaceActivatesItem)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QImage pictureOf(CMenuCapture *capture)
{
    int width = -1, height = -1;
    capture->GetImageSize(&width, &height);
    const std::uint8_t *bits = nullptr;
    int bytesPerLine = 0;
    capture->GetImageBits(&bits, &bytesPerLine);
    if (width <= 0 || height <= 0 || !bits)
        return QImage();
    return QImage(bits, width, height, bytesPerLine, QImage::Format_RGB32).copy();
}

} // namespace

class tst_MenuCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyEndsTheShot_data();
    void keyEndsTheShot();
    void pointerOffTheMenuIsFollowed();
    void menuOpenBeforeTheShotIsPicked();
    void screenAroundTheMenuIsDimmed_data();
    void screenAroundTheMenuIsDimmed();

private:
    // Opens the menu with a right click on the host and points at its
    // middle; false when it did not come.
    bool openAndPoint();
    // A new shot in place of the one init() started.
    void restart();

    QWidget m_host;
    QMenu *m_pMenu = nullptr;
    SpaceKeepsTheMenu m_style;
    RecordingCallback *m_pCallback = nullptr;
    EngineObjectPtr<CMenuCapture> m_capture;
};

void tst_MenuCapture::initTestCase()
{
    QCOMPARE(scIsExtendedCaptureSupported(), 1);
    m_host.setGeometry(2100, 200, 500, 500);
    m_host.setContextMenuPolicy(Qt::CustomContextMenu);
    m_pMenu = new QMenu(&m_host);
    m_pMenu->setStyle(&m_style);
    for (const char *text : {"Open", "Save as...", "Properties", "Close"})
        m_pMenu->addAction(text);
    connect(&m_host, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pt) { m_pMenu->popup(m_host.mapToGlobal(pt)); });
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
}

void tst_MenuCapture::init()
{
    QVERIFY(xdo({"mousemove", "2150", "250"}));
    m_pCallback = new RecordingCallback;
    m_capture = scCreateMenuCapture(m_pCallback);
    QVERIFY(m_capture);
}

void tst_MenuCapture::cleanup()
{
    m_capture.reset();
    delete m_pCallback;
    m_pCallback = nullptr;
    if (m_pMenu->isVisible())
        m_pMenu->close();
}

bool tst_MenuCapture::openAndPoint()
{
    if (!xdo({"mousemove", "2200", "300", "click", "3"}))
        return false;
    if (!QTest::qWaitFor([this] { return m_pMenu->isVisible(); }, 10000)) {
        qWarning("the menu did not open");
        return false;
    }
    const QRect rc = m_pMenu->geometry();
    const QPoint inside(rc.left() + rc.width() / 2, rc.top() + rc.height() / 3);
    // A few steps, as a hand moves: the menu follows motions, not jumps.
    bool ok = false;
    for (int i = 0; i < 10 && !ok; ++i) {
        const QPoint p = inside + QPoint(i % 2, i % 3);
        ok = xdo({"mousemove", QString::number(p.x()), QString::number(p.y())})
            && QTest::qWaitFor([this] { return m_pMenu->activeAction() != nullptr; }, 500);
    }
    if (!ok)
        qWarning() << "menu" << m_pMenu->isVisible() << m_pMenu->geometry() << inside << QCursor::pos();
    return ok;
}

void tst_MenuCapture::keyEndsTheShot_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Space") << "space" << 0;
    QTest::newRow("Ctrl") << "ctrl" << 0;
    QTest::newRow("Shift") << "shift" << 0;
    QTest::newRow("Esc") << "Escape" << 1;
}

void tst_MenuCapture::keyEndsTheShot()
{
    QFETCH(QString, key);
    QFETCH(int, result);
    QVERIFY(openAndPoint());
    // The menu under the pointer: its rectangle on its display (the right one).
    QTRY_VERIFY(m_pCallback->count("Picked") > 0);
    const Report picked = m_pCallback->last("Picked");
    QCOMPARE(picked.value, 1);
    QCOMPARE(picked.rect, m_pMenu->geometry().translated(-1920, 0));
    QVERIFY(picked.bGuiThread);
    // Other keys are not the shot's.
    QVERIFY(xdoKeys({"a"}));
    QCOMPARE(m_pCallback->count("Complete"), 0);
    QVERIFY(xdoKeys({key}));
    QTRY_COMPARE(m_pCallback->count("Complete"), 1);
    QCOMPARE(m_pCallback->last("Complete").value, result);
    QVERIFY(m_pCallback->last("Complete").bGuiThread);
    const QImage picture = pictureOf(m_capture.get());
    if (result != 0) {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(picture.size(), m_pMenu->size());
    // The menu is still open as it was taken (the pointer has not moved).
    QVERIFY(m_pMenu->isVisible());
    const QImage before
        = QGuiApplication::primaryScreen()->grabWindow(0, m_pMenu->x(), m_pMenu->y(), m_pMenu->width(),
                                                m_pMenu->height())
              .toImage();
    // Exactly the menu's pixels.
    QVERIFY(picture.convertToFormat(QImage::Format_RGB888) == before.convertToFormat(QImage::Format_RGB888));
    // Nothing more is reported once the shot is over.
    QVERIFY(xdo({"mousemove", "2150", "250"}));
    QTest::qWait(300);
    QCOMPARE(m_pCallback->count("Complete"), 1);
}

void tst_MenuCapture::pointerOffTheMenuIsFollowed()
{
    QTRY_VERIFY(m_pCallback->count("Move") > 0);
    QCOMPARE(m_pCallback->last("Move").point, QPoint(2150, 250));
    QVERIFY(openAndPoint());
    QTRY_VERIFY(m_pCallback->count("Picked") > 0);
    // Off the menu again: the pointer's moves are reported once more.
    const int nMoves = m_pCallback->count("Move");
    QVERIFY(xdo({"mousemove", "2120", "650"}));
    QTRY_VERIFY(m_pCallback->count("Move") > nMoves);
    QCOMPARE(m_pCallback->last("Move").point, QPoint(2120, 650));
    QVERIFY(m_pCallback->last("Move").bGuiThread);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE(m_pCallback->last("Complete").value, 1);
}

void tst_MenuCapture::restart()
{
    m_capture.reset();
    delete m_pCallback;
    m_pCallback = new RecordingCallback;
    m_capture = scCreateMenuCapture(m_pCallback);
}

void tst_MenuCapture::menuOpenBeforeTheShotIsPicked()
{
    m_capture.reset();
    QVERIFY(openAndPoint());
    restart();
    QVERIFY(m_capture);
    QTRY_VERIFY(m_pCallback->count("Picked") > 0);
    QCOMPARE(m_pCallback->last("Picked").rect, m_pMenu->geometry().translated(-1920, 0));
    QVERIFY(xdoKeys({"space"}));
    QTRY_COMPARE(m_pCallback->count("Complete"), 1);
    QCOMPARE(m_pCallback->last("Complete").value, 0);
    QCOMPARE(pictureOf(m_capture.get()).size(), m_pMenu->size());
}

void tst_MenuCapture::screenAroundTheMenuIsDimmed_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("without a compositing manager: the line alone") << false;
    QTest::newRow("with a compositing manager: dimmed around") << true;
}

// The back colour over the rest of the menu's display where it can be
// blended, never over the menu nor in its picture.
void tst_MenuCapture::screenAroundTheMenuIsDimmed()
{
    QFETCH(bool, compositing);
    xcb_window_t owner = 0;
    if (compositing) {
        QVERIFY(setCompositorSelection(true, owner));
        QTRY_VERIFY(QX11Info::isCompositingManagerRunning());
    }
    scSetMenuCaptureBackColor(engineColor(0, 0, 0, 160));
    restart();
    const auto pixelAt = [](const QPoint &p) {
        return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
    };
    const QPoint onHost(2580, 680);
    const QRgb host = pixelAt(onHost);
    // A panel of the program kept on top (as its instruction strip is).
    QWidget panel(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(QColor(20, 200, 60)));
    panel.setGeometry(2400, 250, 120, 60);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(openAndPoint());
    QTRY_VERIFY(m_pCallback->count("Picked") > 0);
    const auto darker = [&] {
        const QRgb now = pixelAt(onHost);
        return qRed(now) + 40 < qRed(host) && qGreen(now) + 40 < qGreen(host) && qBlue(now) + 40 < qBlue(host);
    };
    if (compositing)
        QTRY_VERIFY(darker());
    else
        QCOMPARE(pixelAt(onHost), host);
    // The program's panel stays above the dimmed screen.
    QTRY_COMPARE(pixelAt(panel.geometry().center()) & 0xffffffu, qRgb(20, 200, 60) & 0xffffffu);
    QVERIFY(xdoKeys({"space"}));
    QTRY_COMPARE(m_pCallback->count("Complete"), 1);
    // The menu's pixels alone, as the screen shows them inside the line.
    const QRect rcMenu = m_pMenu->geometry();
    const QImage menu = QGuiApplication::primaryScreen()
                            ->grabWindow(0, rcMenu.x(), rcMenu.y(), rcMenu.width(), rcMenu.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB888);
    QVERIFY(pictureOf(m_capture.get()).convertToFormat(QImage::Format_RGB888) == menu);
    if (compositing) {
        QVERIFY(setCompositorSelection(false, owner));
        QTRY_VERIFY(!QX11Info::isCompositingManagerRunning());
    }
    scSetMenuCaptureBackColor(engineColor(48, 48, 48, 64));
}

QTEST_MAIN(tst_MenuCapture)
#include "tst_MenuCapture.moc"
