// The drawing toolbar's magnifier with the real engine on the test X server:
// opened by a real click on the toolbar, it shows thin lines under the
// pointer enlarged, follows the pointer, and never shows itself.

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "annotation/GwColor.h"
#include "engine/EngineApi.h"
#include "support/XdoDrag.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>
#include <QWidget>

namespace {

// White, with a black line one pixel wide at each given x.
class LinesWindow : public QWidget
{
public:
    explicit LinesWindow(QVector<int> xs)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_xs(std::move(xs))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int x : m_xs)
            painter.fillRect(x, 0, 1, height(), Qt::black);
    }

private:
    QVector<int> m_xs;
};

QWidget *magnifierWindow()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() == "DelmorraMagnifier" && pWidget->isVisible())
            return pWidget;
    }
    return nullptr;
}

QImage onScreen(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

bool isDark(QRgb c)
{
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

// The dark runs across row y of the picture, as (start, length).
QVector<QPair<int, int>> darkRuns(const QImage &image, int y, int margin)
{
    QVector<QPair<int, int>> runs;
    for (int x = margin; x < image.width() - margin; ++x) {
        if (!isDark(image.pixel(x, y)))
            continue;
        if (!runs.isEmpty() && runs.last().first + runs.last().second == x)
            ++runs.last().second;
        else
            runs.append({x, 1});
    }
    return runs;
}

// The magnifier shows one line, two pixels wide, where the pointer is.
bool showsLineAtPointer(QWidget *pMagnifier, QString *pWhy)
{
    const QImage image = onScreen(pMagnifier->geometry());
    const int nCentre = image.width() / 2;
    const auto runs = darkRuns(image, image.height() / 5, 10);
    *pWhy = QString("runs at row %1:").arg(image.height() / 5);
    for (const auto &run : runs)
        *pWhy += QString(" %1+%2").arg(run.first).arg(run.second);
    return runs.size() == 1 && runs.first().second == 2 && qAbs(runs.first().first - nCentre) <= 2;
}

bool pointerTo(QPoint pt)
{
    return xdo({"mousemove", QString::number(pt.x()), QString::number(pt.y())});
}

} // namespace

class tst_MagnifierOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void zoomButtonOpensTheMagnifier();
    void linesShowTwiceAsWideAndFollowThePointer();
    void neverShowsItself();
    void settersApplyAtOnce();

private:
    QWidget m_host;
    GwColor *m_pBar = nullptr;
    LinesWindow m_lines{{100, 400}};
};

void tst_MagnifierOnScreen::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    // A square magnifier at 2x: its whole inside is the enlarged picture.
    YkSettings::instance()->setApplicationParam("ZoomShape", 1);
    YkSettings::instance()->setApplicationParam("ZoomMagnify", 1);
    m_lines.setGeometry(600, 300, 700, 500);
    m_lines.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_lines));
    auto *pLayout = new QVBoxLayout(&m_host);
    m_pBar = new GwColor(&m_host);
    pLayout->addWidget(m_pBar);
    m_host.move(40, 40);
    m_host.resize(921, m_host.sizeHint().height());
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
}

void tst_MagnifierOnScreen::cleanupTestCase()
{
    m_pBar->closeZoom();
}

void tst_MagnifierOnScreen::zoomButtonOpensTheMagnifier()
{
    auto *pZoom = m_pBar->findChild<QToolButton *>("btnZoom");
    QVERIFY(pZoom->isEnabled());
    QVERIFY(xdoClick(pZoom->mapToGlobal(pZoom->rect().center())));
    QTRY_VERIFY(pZoom->isChecked());
    QTRY_VERIFY(magnifierWindow());
}

void tst_MagnifierOnScreen::linesShowTwiceAsWideAndFollowThePointer()
{
    QVERIFY(magnifierWindow());
    QString why;
    // Over the first line, then over the second: the magnifier goes along.
    QVERIFY(pointerTo({700, 500}));
    QTRY_VERIFY2(showsLineAtPointer(magnifierWindow(), &why), qPrintable(why));
    const QPoint first = magnifierWindow()->pos();
    QVERIFY(pointerTo({1000, 600}));
    QTRY_COMPARE(magnifierWindow()->pos(), first + QPoint(300, 100));
    QTRY_VERIFY2(showsLineAtPointer(magnifierWindow(), &why), qPrintable(why));
}

void tst_MagnifierOnScreen::neverShowsItself()
{
    QVERIFY(pointerTo({850, 400}));
    QTRY_VERIFY(magnifierWindow() && magnifierWindow()->geometry().contains(QPoint(850, 400)) == false);
    QTRY_VERIFY(magnifierWindow()->pos().x() > 850);
    // Onto the magnifier's corner: what it shows there is the white window
    // with its lines, never its own red frame.
    const QPoint onIt = magnifierWindow()->geometry().topLeft() + QPoint(20, 20);
    QVERIFY(pointerTo(onIt));
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 1500) {
        QWidget *pMagnifier = magnifierWindow();
        QVERIFY(pMagnifier);
        const QImage image = onScreen(pMagnifier->geometry().adjusted(10, 10, -10, -10));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                QVERIFY2(!(qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110),
                    qPrintable(QString("red at %1,%2 of the magnifier").arg(x).arg(y)));
            }
        }
        // Often: a wrong picture would stand for one step of the pointer only.
        QTest::qWait(5);
    }
}

void tst_MagnifierOnScreen::settersApplyAtOnce()
{
    QVERIFY(pointerTo({700, 500}));
    QTRY_VERIFY(magnifierWindow() && magnifierWindow()->pos() == QPoint(700 + 57, 500 + 57));
    // 4x: a smaller part of the screen, so the window stands closer to the
    // pointer, from the call on, not from the pointer's next step.
    m_pBar->findChild<QComboBox *>("cmbMagnify")->setCurrentIndex(3);
    QCOMPARE(magnifierWindow()->pos(), QPoint(700 + 35, 500 + 35));
    QCOMPARE(YkSettings::instance()->applicationParam("ZoomMagnify", -1).toInt(), 3);
}

QTEST_MAIN(tst_MagnifierOnScreen)
#include "tst_MagnifierOnScreen.moc"
