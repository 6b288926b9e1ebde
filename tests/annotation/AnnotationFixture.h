#pragma once

// What the drawing toolbar tests share: a host window holding a toolbar in
// the shipped skin, a log of the toolbar's signals, clicks and keys on the
// test X server, and a way to act inside a modal pop-up's own loop.
#include "annotation/GwColor.h"
#include "FakeEngine.h"
#include "support/XdoDrag.h"
#include "uikit/SignalsTransfer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <QKeySequence>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// The window the toolbar sits in: it notes the keys that reach it and the
// mouse releases on its empty strip (the mark that earlier input is handled).
class ToolbarHost : public QWidget
{
public:
    ToolbarHost()
    {
        setObjectName("ToolbarHost");
        auto *pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 40);
        setMouseTracking(true);
    }
    QStringList keys;
    int nReleases = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << QKeySequence(event->key()).toString(); }
    void mouseReleaseEvent(QMouseEvent *) override { ++nReleases; }
};

// The toolbar's signals, one line each, in order.
inline void logSignals(GwColor *pBar, QStringList *pLog)
{
    QObject::connect(pBar, &GwColor::startCanvs, pBar, [pLog](int n) { *pLog << QString("start(%1)").arg(n); });
    QObject::connect(pBar, &GwColor::stopCanvs, pBar, [pLog](bool b) { *pLog << QString("stop(%1)").arg(int(b)); });
    QObject::connect(pBar, &GwColor::sgOpenFocus, pBar, [pLog](bool b) { *pLog << QString("focus(%1)").arg(int(b)); });
    QObject::connect(pBar, &GwColor::sgOpenZoom, pBar, [pLog](bool b) { *pLog << QString("zoom(%1)").arg(int(b)); });
    QObject::connect(
        pBar, &GwColor::sgWhiteboardChange, pBar, [pLog](int n) { *pLog << QString("whiteboard(%1)").arg(n); });
    QObject::connect(pBar, &GwColor::sgChangeDrawPicture, pBar, [pLog] { *pLog << "changePicture"; });
    QObject::connect(pBar, &GwColor::quitEmojiDlg, pBar, [pLog] { *pLog << "quitEmoji"; });
    QObject::connect(pBar, &GwColor::clear, pBar, [pLog] { *pLog << "clear"; });
    QObject::connect(SignalsTransfer::instance(), &SignalsTransfer::sgShowLowPerformanceWarn, pBar,
        [pLog] { *pLog << "warn"; });
}

// A host window with a toolbar in it, shown on the test X server.
struct ShownToolbar
{
    std::unique_ptr<ToolbarHost> pHost{new ToolbarHost};
    GwColor *pBar = nullptr;
    QStringList log;

    bool show()
    {
        pBar = new GwColor(pHost.get());
        pHost->layout()->addWidget(pBar);
        logSignals(pBar, &log);
        // As wide as the toolbar starts out (its options need the room).
        pHost->resize(921, pHost->sizeHint().height());
        pHost->move(60, 80);
        pHost->show();
        return QTest::qWaitForWindowExposed(pHost.get());
    }
    template <class T = QWidget> T *child(const char *pszName) const { return pBar->findChild<T *>(pszName); }
    QString page() const { return child<QStackedWidget>("frmArug")->currentWidget()->objectName(); }

    // A click on a named widget of the toolbar, handled before it returns.
    bool click(const char *pszName)
    {
        QApplication::processEvents();
        QWidget *pWidget = child<QWidget>(pszName);
        return pWidget && pWidget->isVisible() && xdoClick(pWidget->mapToGlobal(pWidget->rect().center())) && sync();
    }
    // The preset colour buttons, left to right.
    QList<QToolButton *> presetButtons() const
    {
        return child<QWidget>("frmPersetColor")->findChildren<QToolButton *>("btnColor");
    }

    // Every input sent so far has been handled once a click on the host's
    // empty strip has arrived. A modal dialog that is closing still takes
    // the click: the click waits for it to be gone, and is sent again when
    // it was lost.
    bool sync()
    {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000))
            return false;
        const int nBefore = pHost->nReleases;
        for (int i = 0; i < 3; ++i) {
            if (!xdoClick(pHost->mapToGlobal(QPoint(pHost->width() / 2, pHost->height() - 10))))
                return false;
            if (QTest::qWaitFor([&] { return pHost->nReleases > nBefore; }, 3000))
                return true;
        }
        return false;
    }
};

// A left click on the middle of a widget (or a point in it) on the X server.
inline bool userClick(QWidget *pWidget, QPoint at = QPoint(-1, -1))
{
    // Widgets just shown are placed once their layouts have run.
    QApplication::processEvents();
    if (at == QPoint(-1, -1))
        at = pWidget->rect().center();
    return xdoClick(pWidget->mapToGlobal(at));
}

// Runs act once find() gives something, from inside whatever event loop is
// running then (a modal pop-up's own); gives up after a while.
inline void whenFound(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act)
{
    auto *pTimer = new QTimer;
    auto nTries = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, find, act, nTries] {
        QWidget *pFound = find();
        if (!pFound && ++*nTries < 200)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pFound)
            act(pFound);
    });
    pTimer->start(50);
}

// The visible top-level window of a class, if any.
template <class T> T *shownWindow()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pFound = qobject_cast<T *>(pWidget); pFound && pFound->isVisible())
            return pFound;
    }
    return nullptr;
}
