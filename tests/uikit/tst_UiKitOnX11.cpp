#include "uikit/DlgDWMCloseWarn.h"
#include "uikit/DlgGameGuide.h"
#include "uikit/DlgGuide.h"
#include "uikit/DlgLowPerformanceWarn.h"
#include "uikit/DlgMiniHelp.h"
#include "uikit/DlgOptionHelp.h"
#include "uikit/DlgQuitMessage.h"
#include "uikit/DlgSkinChoose.h"
#include "uikit/DlgVWarning.h"
#include "uikit/DlgVWarning_LimitRes.h"
#include "uikit/DlgWarningRemind.h"
#include "uikit/TitleTool.h"
#include "uikit/ShownPlaceKeeper.h"
#include "uikit/TopMostHintDlg.h"

#include "Framework/YkResourceMgr.h"
#include "UiKitTestHelp.h"
#include "support/PostedEvents.h"
#include "support/WindowLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSet>

#include <functional>
#include <memory>

// Where the pictures of the windows go: $UIKIT_SHOT_DIR when set (to look at
// them), else the test's own temporary folder.
static QString shotDir()
{
    const QString strDir = qEnvironmentVariable("UIKIT_SHOT_DIR", QDir::tempPath() + "/uikit-shots");
    QDir().mkpath(strDir);
    return strDir;
}

static int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Everything a user would call unfinished: clipped texts and buttons, and
// picture places that show nothing.
static void checkLooksFinished(QWidget *pWindow, const QStringList &lstPictureLabels)
{
    const QString strWhere = pWindow->objectName();
    for (QLabel *pLabel : pWindow->findChildren<QLabel *>()) {
        if (!pLabel->isVisibleTo(pWindow) || pLabel->text().isEmpty())
            continue;
        const QString strWhat = strWhere + "/" + pLabel->objectName();
        if (pLabel->wordWrap()) {
            QVERIFY2(pLabel->heightForWidth(pLabel->width()) <= pLabel->height() + 1, qPrintable(strWhat));
        } else {
            QVERIFY2(pLabel->sizeHint().width() <= pLabel->width() + 1, qPrintable(strWhat));
            QVERIFY2(pLabel->sizeHint().height() <= pLabel->height() + 1, qPrintable(strWhat));
        }
    }
    for (QAbstractButton *pButton : pWindow->findChildren<QAbstractButton *>()) {
        if (!pButton->isVisibleTo(pWindow) || pButton->text().isEmpty())
            continue;
        const QString strWhat = strWhere + "/" + pButton->objectName();
        QVERIFY2(pButton->sizeHint().width() <= pButton->width() + 1, qPrintable(strWhat));
        QVERIFY2(pButton->sizeHint().height() <= pButton->height() + 1,
            qPrintable(strWhat
                + QString(" %1 < %2, window %3x%4 hint %5x%6")
                      .arg(pButton->height())
                      .arg(pButton->sizeHint().height())
                      .arg(pWindow->width())
                      .arg(pWindow->height())
                      .arg(pWindow->sizeHint().width())
                      .arg(pWindow->sizeHint().height())));
    }
    for (const QString &strName : lstPictureLabels) {
        QWidget *pPicture = pWindow->findChild<QWidget *>(strName);
        QVERIFY2(pPicture && pPicture->isVisibleTo(pWindow), qPrintable(strWhere + "/" + strName));
        QVERIFY2(pPicture->width() >= 16 && pPicture->height() >= 16, qPrintable(strWhere + "/" + strName));
        // A drawn picture has many colours; an empty place has one or two.
        QVERIFY2(distinctColours(pPicture->grab().toImage()) > 4, qPrintable(strWhere + "/" + strName));
    }
    const QRect rcScreen = pWindow->screen()->geometry();
    QVERIFY2(rcScreen.contains(pWindow->frameGeometry()), qPrintable(strWhere));
}

struct WindowCase
{
    const char *pszName;
    std::function<QWidget *()> create;
    QStringList lstPictures;
};

static QList<WindowCase> windowCases()
{
    return {
        {"remind_clear", [] { return new DlgWarningRemind(nullptr, ClearEditings); }, {"lblWarningIcon"}},
        {"remind_4k", [] { return new DlgWarningRemind(nullptr, AreaOver4K); }, {"lblWarningIcon"}},
        {"remind_admin", [] { return new DlgWarningRemind(nullptr, GameModeNeedAdmin); }, {"lblWarningIcon"}},
        {"remind_mic", [] { return new DlgWarningRemind(nullptr, MicrophoneDenied); }, {"lblWarningIcon"}},
        {"quit", [] { return new DlgQuitMessage(nullptr); }, {"lblWarningIcon"}},
        {"vwarning_encoder",
            [] {
                DlgVWarning *p = new DlgVWarning(nullptr);
                p->setWarnType("encoder");
                p->setText("The chosen encoder supports only 8-bit encoding.");
                return p;
            },
            {"lblWarningIcon"}},
        {"vwarning_channels",
            [] {
                DlgVWarning *p = new DlgVWarning(nullptr);
                p->setWarnType("channels");
                p->setText("The device supports fewer audio channels than chosen.");
                return p;
            },
            {"lblWarningIcon"}},
        {"vwarning_limitres",
            [] {
                DlgVWarning_LimitRes *p = new DlgVWarning_LimitRes(nullptr);
                p->setText("The display is smaller than the chosen recording size.");
                return p;
            },
            {}},
        {"lowperf", [] { return new DlgLowPerformanceWarn(nullptr); }, {"lblWarningIcon"}},
        {"dwm", [] { return new DlgDWMCloseWarn(nullptr); }, {"lblWarningIcon"}},
        {"guide_privacy",
            [] { return new DlgGuide(0, "<a href=\"https://help.invalid/\">Get More Help </a>", nullptr); },
            {"lblPrivacyImg", "lblWarnImg"}},
        {"guide_task", [] { return new DlgGuide(3, QString(), nullptr); }, {"lblTaskImg"}},
        {"game_tips", [] { return new DlgGameGuide(nullptr); }, {}},
        {"mini_help", [] { return new DlgMiniHelp(nullptr); }, {"lblIcon", "lblGuideImg"}},
        {"option_help", [] { return new DlgOptionHelp(nullptr, 2); }, {}},
        {"skin_choose", [] { return new DlgSkinChoose(nullptr); }, {"label_4", "lblShowSkin"}},
        {"title_tools", [] { return new TitleTool(nullptr); },
            {"btnFeedback", "btnTitleTools", "btnTopMost"}},
        {"hint", [] { return new TopMostHintDlg(QString(), nullptr); }, {"label"}},
    };
}

class TstUiKitOnX11 : public QObject
{
    Q_OBJECT
private slots:
    void windowsLookFinishedInEverySkin_data();
    void windowsLookFinishedInEverySkin();
    void optionHelpStaysOnTheDisplayItIsOn();
    void windowShownAgainKeepsItsPlace();
};

void TstUiKitOnX11::windowsLookFinishedInEverySkin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("index");
    const QList<WindowCase> lstCases = windowCases();
    for (const QString &strSkin : {"light", "dark"}) {
        for (int i = 0; i < lstCases.size(); ++i)
            QTest::newRow(qPrintable(strSkin + " " + lstCases[i].pszName)) << strSkin << i;
    }
}

void TstUiKitOnX11::windowsLookFinishedInEverySkin()
{
    QFETCH(QString, skin);
    QFETCH(int, index);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    const WindowCase c = windowCases().at(index);
    std::unique_ptr<QWidget> pWindow(c.create());
    if (YkDialogBase *pDialog = qobject_cast<YkDialogBase *>(pWindow.get()))
        pDialog->adjuestDlgSizeAndShow(nullptr);
    else {
        pWindow->adjustSize();
        pWindow->move(QGuiApplication::primaryScreen()->geometry().center() - pWindow->rect().center());
        pWindow->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    QVERIFY(waitForPostedEvents());
    // A window that grows to its contents after it shows may be told its
    // earlier size by a busy window manager first: the growth is waited for
    // (a window that never grows still fails the checks below).
    QWidget *pShown = pWindow.get();
    (void)QTest::qWaitFor([pShown] { return pShown->size().expandedTo(pShown->sizeHint()) == pShown->size(); }, 3000);
    pWindow->grab().save(QString("%1/%2_%3.png").arg(shotDir(), skin, c.pszName));
    checkLooksFinished(pWindow.get(), c.lstPictures);
}

void TstUiKitOnX11::optionHelpStaysOnTheDisplayItIsOn()
{
    // The right-most display: near its right edge the bubble moves left onto it,
    // never past its left edge onto another display.
    QScreen *pLast = QGuiApplication::primaryScreen();
    for (QScreen *pScreen : QGuiApplication::screens()) {
        if (pScreen->geometry().left() > pLast->geometry().left())
            pLast = pScreen;
    }
    const QRect rcDisplay = pLast->geometry();
    DlgOptionHelp help(nullptr, 1);
    const QPoint at(rcDisplay.right() - 40, rcDisplay.top() + 100);
    help.move(at);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTRY_COMPARE(help.pos().x(), rcDisplay.right() + 1 - help.width());
    QCOMPARE(help.pos().y(), at.y());
    QVERIFY(rcDisplay.contains(help.geometry()));
}

// A frameless window hidden, resized and shown again in one go (as the
// webcam recorder's bar is at each start and stop) stays where it stood,
// also through its next resize. The window manager takes the window in
// anew each time, and Qt may hear of the resize only after that, reading
// the new frame's first place (the screen's corner) as the window's: that
// happens in some rounds only, so several are run.
void TstUiKitOnX11::windowShownAgainKeepsItsPlace()
{
    using WindowLook::liveWindow;
    using WindowLook::serverOrigin;
    QDialog bar(nullptr, Qt::Window | Qt::FramelessWindowHint);
    new ShownPlaceKeeper(&bar);
    bar.resize(400, 200);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QPoint place(600, 500);
    bar.move(place);
    QTRY_COMPARE(serverOrigin(liveWindow(&bar)), place);
    for (int nRound = 1; nRound <= 6; ++nRound) {
        bar.hide();
        bar.resize(400, 120);
        bar.show();
        QVERIFY(WindowLook::waitPlaced(&bar));
        QVERIFY(waitForPostedEvents());
        // A page of the bar opens.
        bar.resize(400, 200);
        QPoint shown;
        QTest::qWaitFor([&] {
            shown = serverOrigin(liveWindow(&bar));
            return shown == place && bar.height() == 200;
        }, 2000);
        QVERIFY2(shown == place, qPrintable(QString("round %1: at %2,%3 after the resize, not at %4,%5")
                                              .arg(nRound).arg(shown.x()).arg(shown.y())
                                              .arg(place.x()).arg(place.y())));
    }
}

QTEST_MAIN(TstUiKitOnX11)
#include "tst_UiKitOnX11.moc"
