// The countdown over the fake engine: frames found by number, their timing,
// where the picture and the hotkey tips go, and a cancel.
#include "devices/DeviceManager.h"
#include "hotkeys/DlgCountdownHotkeysTips.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "recording/ui/CountDown.h"
#include "support/DigitReader.h"
#include "support/FakeEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {
void writeFrames(const QString &folder, const QList<int> &numbers)
{
    QImage picture(240, 240, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int n : numbers)
        QVERIFY(picture.save(QString("%1/%2.png").arg(folder).arg(n)));
}

// Calls back when the watched widget hides.
class HideWatch : public QObject
{
public:
    explicit HideWatch(std::function<void()> onHide)
        : m_onHide(std::move(onHide))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
};

DlgCountdownHotkeysTips *tipsWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *tips = qobject_cast<DlgCountdownHotkeysTips *>(widget))
            return tips;
    return nullptr;
}
} // namespace

class tst_CountDown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void framesAreFoundByNumber();
    void threeFramesOfOneSecondCentred();
    void cancelEndsWithinOneFrame();
    void secondStartReturnsAtOnce();
    void tipsMadeAheadServeEachCountdown();
};

namespace {
int s_nLiveBefore = 0;
} // namespace

void tst_CountDown::initTestCase()
{
    // The program's own countdown pictures.
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
}

void tst_CountDown::init()
{
    FakeEngine::instance().reset();
    // The hotkey manager the tips read holds the engine's keyboard hook for
    // the whole run: only what the countdown makes must be gone at its end.
    HotkeyManage::instance();
    s_nLiveBefore = FakeEngine::instance().liveObjects();
}

void tst_CountDown::framesAreFoundByNumber()
{
    QTemporaryDir dir;
    QVERIFY(CountDown::framePaths(dir.path()).isEmpty());
    writeFrames(dir.path(), {1, 3});
    const QStringList frames = CountDown::framePaths(dir.path());
    QCOMPARE(frames, QStringList({dir.path() + "/1.png", dir.path() + "/3.png"}));
    QVERIFY(CountDown::framesFolder().endsWith("/countdown"));
    QCOMPARE(CountDown::framePaths(CountDown::framesFolder()).size(), 3);
}

void tst_CountDown::threeFramesOfOneSecondCentred()
{
    CountDown *countdown = CountDown::instance();
    countdown->setHotkeyTips({0, 1});
    // When the tips window hides, from the moment it is made.
    qint64 tipsHiddenAt = -1;
    QElapsedTimer clock;
    HideWatch watch([&tipsHiddenAt, &clock] {
        if (tipsHiddenAt < 0)
            tipsHiddenAt = clock.elapsed();
    });
    // Watched from the first turn of the event loop that finds it made (the
    // countdown lets waiting events through while it makes its windows).
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&finder, &watch] {
        if (DlgCountdownHotkeysTips *tips = tipsWindow()) {
            tips->installEventFilter(&watch);
            finder.stop();
        }
    });
    finder.start(0);
    clock.start();
    countdown->start();
    const qint64 total = clock.elapsed();
    QVERIFY(!countdown->isRunning());
    QVERIFY2(total >= 2950 && total < 4500, qPrintable(QString::number(total)));
    // Hidden by its own 2900 ms timer, before the countdown ended.
    QVERIFY2(tipsHiddenAt >= 2850 && tipsHiddenAt < total, qPrintable(QString("%1 of %2").arg(tipsHiddenAt).arg(total)));

    const QStringList created = FakeEngine::instance().callsStartingWith("scCreateOverlayImage");
    QCOMPARE(created.size(), 1);
    QVERIFY2(created[0].contains("1.png"), qPrintable(created[0]));
    const QStringList changed = FakeEngine::instance().callsStartingWith("COverlayImage::SetImage");
    QCOMPARE(changed.size(), 2);
    QVERIFY(changed[1].contains("3.png"));
    // The shipped pictures, in the order they are shown, count down.
    const QRegularExpression path("\"([^\"]+\\.png)\"");
    QList<int> shown;
    for (const QString &call : QStringList{created[0], changed[0], changed[1]}) {
        const QImage picture(path.match(call).captured(1));
        QVERIFY2(!picture.isNull(), qPrintable(call));
        shown << digitreader::readDigit(picture, picture.rect());
    }
    QCOMPARE(shown, QList<int>({3, 2, 1}));
    // The picture is centred across on the display.
    const QRect display = DeviceManager::instance()->getCurDisplaySizeRect();
    const int centre = (display.left() + display.right()) / 2;
    const QRegularExpression rect("\\((-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\\)");
    const QRegularExpressionMatch match = rect.match(created[0]);
    QVERIFY(match.hasMatch());
    QCOMPARE((match.captured(1).toInt() + match.captured(3).toInt()) / 2, centre);
    QCOMPARE(FakeEngine::instance().liveObjects(), s_nLiveBefore);
}

void tst_CountDown::cancelEndsWithinOneFrame()
{
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(200, [] {
        CountDown::instance()->cancel(true);
        QCOMPARE(FakeEngine::instance().liveObjects(), s_nLiveBefore);
    });
    CountDown::instance()->start();
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(FakeEngine::instance().callsStartingWith("COverlayImage::SetImage").size(), 0);
    // The next countdown is not cancelled.
    QVERIFY(!CountDown::instance()->isRunning());
}

void tst_CountDown::secondStartReturnsAtOnce()
{
    bool returned = false;
    QTimer::singleShot(100, [&returned] {
        QElapsedTimer clock;
        clock.start();
        CountDown::instance()->start();
        returned = clock.elapsed() < 50;
        CountDown::instance()->cancel(true);
    });
    CountDown::instance()->start();
    QVERIFY(returned);
}

// The tips' window is made ahead with its window-system window, shown by
// each countdown with the hotkeys' state then, and kept hidden in between.
void tst_CountDown::tipsMadeAheadServeEachCountdown()
{
    CountDown *countdown = CountDown::instance();
    countdown->makeTipsAhead();
    QPointer<DlgCountdownHotkeysTips> tips = tipsWindow();
    QVERIFY(tips);
    QVERIFY(!tips->isVisible());
    QVERIFY(tips->testAttribute(Qt::WA_WState_Created));
    for (const QList<int> &occupied : {QList<int>{HotKeyStop}, QList<int>{}}) {
        countdown->setHotkeyTips(occupied);
        bool bShown = false;
        QString strState;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (tips && tips->isVisible() && !bShown) {
                bShown = true;
                strState = tips->findChild<QLabel *>("lblStartState")->text();
            }
        });
        watch.start(10);
        countdown->start();
        QVERIFY(bShown);
        QCOMPARE(strState, occupied.isEmpty() ? QString("Normal") : QString("Occupied"));
        QVERIFY(tips);
        QVERIFY(!tips->isVisible());
        QCOMPARE(tipsWindow(), tips.data());
    }
}

QTEST_MAIN(tst_CountDown)
#include "tst_CountDown.moc"
