// Every window, dialog, drop-down and menu of the program, opened the way a
// user opens it: the real shell and home window over the fake engine, on an
// X server with a window manager and a top panel, clicked and typed into
// through XTest, in each shipped skin (the test runs at 100 % and again at
// 200 %). Each window that opens must:
//  - lie inside the screen's work area (where the X server shows it), and
//    open over the window it came from where it is meant to;
//  - show no text cut, overlapping another or elided (an elided text keeps
//    the whole text as its tip);
//  - let every enabled text stand out from what lies behind it (contrast
//    ratio 3:1 at least, measured on the window's picture);
//  - have every colour its custom-drawn widgets take from the skin given;
//  - draw check boxes and radio buttons at the display's zoom, draw
//    something on each button without text, and (on the dark skin) no
//    light system button;
//  - take typed keys in every editable field after a click;
//  - move with a drag where a window without a title bar is meant to move,
//    and stop at the work area's edges where it is held inside them.
// A window of a later feature joins by adding a row to the table below.
// With RECORDER_SHOTS_DIR set, a picture of each window is saved there.
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "app/AppRecordHost.h"
#include "app/MainWindowBase.h"
#include "app/YkSystemTrayIcon.h"
#include "devices/CameraManager.h"
#include "history/HistoryFileUtils.h"
#include "hotkeys/HotkeyManage.h"
#include "os/HotkeyGrabber.h"
#include "uikit/DlgSkinChoose.h"
#include "mainwindow/MainWindow.h"
#include "os/WindowSystem.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/PersetMenuView.h"
#include "watermark/WaterMarkDataManage.h"
#include "support/FakeAdb.h"
#include "support/FakeEngine.h"
#include "support/SchedulerPeer.h"
#include "support/TestWindows.h"
#include "support/UiScript.h"
#include "support/WindowLook.h"
#include "support/XdoDrag.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QTimer>
#include <QTest>
#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QLocalSocket>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <QVector>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

using namespace WindowLook;

namespace {

// The kinds of check; a row names the kinds that fail for a known reason.
const char *const kWorkArea = "work area";
const char *const kPlacement = "placement";
const char *const kText = "text";
const char *const kContrast = "contrast";
const char *const kSkinColours = "skin colours";
const char *const kControls = "controls";
const char *const kTyping = "typing";
const char *const kDragging = "dragging";
// The part to drag a window by that draws its own title bar.
const char *const kOwnTitleBar = "its own title bar";
const char *const kKinds[] = {kWorkArea, kPlacement, kText, kContrast, kSkinColours, kControls, kTyping, kDragging};

// The height of the desktop's top panel: windows placed at the screen's
// corner land under it.
const int kPanelHeight = 40;

using Extra = std::function<QStringList(QWidget *pWindow, const QImage &shot)>;

struct Row
{
    QString strName;
    // What the user does, in order:
    //   click:NAME   a left click on the visible widget named NAME (or on
    //                the first shown of NAME|NAME2: a preset kept from an
    //                earlier row shows another page)
    //   arrow:NAME   a click on the menu arrow of the tool button NAME
    //   entry:TEXT   a click on the open menu's entry (or pop-up's button) TEXT
    //   right:NAME   a right click on the widget named NAME (on a list, on
    //                its first row)
    //   drag:NAME    a drag of the widget named NAME, 90 and 60 pixels
    //                towards the middle of the screen
    //   link:NAME    a click on the text of the label NAME (its link)
    //   key:KEYS     keys pressed (xdotool names)
    //   shown:NAME   (no input) waits until the widget named NAME is seen
    //   enabled:NAME (no input) waits until it is seen and enabled
    //   modal:NAME   (no input) waits until the modal window NAME has
    //                come and gone
    //   selection    (no input) the engine reports the area the user
    //                dragged out over the frozen screens
    //   scrolled     (no input) the engine ends the scrolling shot
    //   menu picked  (no input) the engine follows the pointer, frames the
    //                menu under it and ends the menu shot
    //   phone        (no input) the phone connects to the mirror receiver
    //   tasks        (no input) the scheduling program lists its tasks
    //   first start  (no input) what the program opens by itself on its
    //                first start: the skin chooser
    QStringList lstSteps;
    // The window that opens: a class name, with "#name" for its object name.
    QString strWindow;
    // The class of the window it opens over (its middle inside it), if any.
    QString strOver;
    // A part to drag the window by, when it has no title bar: the window
    // is taken at a bare spot of it (a label or empty space, no control).
    QString strDragBy;
    // Fields not to type into, with the reason.
    QStringList lstNoTyping;
    // Kinds failing for a known reason, as "kind=reason".
    QStringList lstKnown;
    // Checks of this window only.
    Extra extra;
    // Runs before the shell is made (settings, the engine's displays).
    std::function<void()> prepare;
    // Dragged on to the screen's corner (under the top panel), the window
    // stops at the work area's edges.
    bool bHeldOnScreen = false;
};

QString plainText(QString strText)
{
    return strText.section('\t', 0, 0).remove('&');
}

// The visible top-level windows, the pop-up and the modal window first.
QList<QWidget *> shownWindows()
{
    QList<QWidget *> lstWindows;
    for (QWidget *pFirst : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
        if (pFirst && pFirst->isVisible())
            lstWindows << pFirst;
    }
    for (QWidget *pWindow : QApplication::topLevelWidgets()) {
        if (pWindow->isVisible() && !lstWindows.contains(pWindow))
            lstWindows << pWindow;
    }
    return lstWindows;
}

bool isExposed(QWidget *pWidget)
{
    QWindow *pWindow = pWidget->window()->windowHandle();
    return pWindow && pWindow->isExposed();
}

// A visible widget of an exposed window, by object name.
// A widget of that name left hidden inside a shown part of a window.
QWidget *findHiddenInShown(const QString &strName)
{
    for (QWidget *pWindow : shownWindows()) {
        if (!isExposed(pWindow))
            continue;
        for (QWidget *pWidget : pWindow->findChildren<QWidget *>(strName)) {
            if (!pWidget->isVisible() && pWidget->parentWidget() && pWidget->parentWidget()->isVisible())
                return pWidget;
        }
    }
    return nullptr;
}

QWidget *findShown(const QString &strName)
{
    for (QWidget *pWindow : shownWindows()) {
        if (!isExposed(pWindow))
            continue;
        if (pWindow->objectName() == strName)
            return pWindow;
        for (QWidget *pWidget : pWindow->findChildren<QWidget *>(strName)) {
            if (pWidget->isVisible() && !isParkedAway(pWidget))
                return pWidget;
        }
    }
    return nullptr;
}

// The window of a row: "Class" or "Class#name".
QWidget *findWindow(const QString &strWindow)
{
    const QString strClass = strWindow.section('#', 0, 0);
    const QString strName = strWindow.section('#', 1);
    for (QWidget *pWindow : shownWindows()) {
        if (pWindow->inherits(qPrintable(strClass)) && (strName.isEmpty() || pWindow->objectName() == strName))
            return pWindow;
    }
    return nullptr;
}

// How long the window has been where the X server shows it now, as seen
// each time it is asked (0 when it moved since, or was not watched):
// the steps that wait for one window to stand still share what was seen.
qint64 stillFor(QWidget *pWindow, QRect *pShown = nullptr)
{
    static QPointer<QWidget> s_pWindow;
    static QRect s_rcLast;
    static QElapsedTimer s_clock;
    const QRect rcNow = shownRect(pWindow);
    if (pShown)
        *pShown = rcNow;
    if (s_pWindow != pWindow || rcNow != s_rcLast || !s_clock.isValid()) {
        s_pWindow = pWindow;
        s_rcLast = rcNow;
        s_clock.start();
        return 0;
    }
    return s_clock.elapsed();
}

// The window has been where the X server shows it now for a moment (a
// window still placing itself would take a click elsewhere).
bool isSettled(QWidget *pWindow)
{
    return stillFor(pWindow) >= 200;
}

// The middle of a tool button's menu arrow.
QPoint menuArrow(QWidget *pWidget)
{
    auto *pButton = qobject_cast<QToolButton *>(pWidget);
    if (!pButton)
        return pWidget->rect().center();
    QStyleOptionToolButton option;
    option.initFrom(pButton);
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    return pButton->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, pButton).center();
}

// Clicks the entry of the open menu, or a button with that text in the
// pop-up or a shown window.
bool clickEntry(const QString &strText)
{
    for (QWidget *pWindow : shownWindows()) {
        if (!isExposed(pWindow))
            continue;
        if (auto *pMenu = qobject_cast<QMenu *>(pWindow)) {
            for (QAction *pAction : pMenu->actions()) {
                if (pAction->isVisible() && pAction->isEnabled() && plainText(pAction->text()) == strText)
                    return xdoClick(serverPoint(pMenu, pMenu->actionGeometry(pAction).center()));
            }
        }
        for (QAbstractButton *pButton : pWindow->findChildren<QAbstractButton *>()) {
            if (pButton->isVisible() && pButton->isEnabled() && plainText(pButton->text()) == strText)
                return xdoClick(serverPoint(pButton, pButton->rect().center()));
        }
    }
    return false;
}

// Where a click on a widget lands (desktop coordinates): on a list, the
// middle of its first row.
QPoint targetPoint(QWidget *pTarget)
{
    auto *pView = qobject_cast<QAbstractItemView *>(pTarget);
    if (pView && pView->model() && pView->model()->rowCount() > 0)
        return serverPoint(pView->viewport(), pView->visualRect(pView->model()->index(0, 0)).center());
    return serverPoint(pTarget, pTarget->rect().center());
}

// A list with a row to click, or any other widget.
bool hasRow(QWidget *pTarget)
{
    auto *pView = qobject_cast<QAbstractItemView *>(pTarget);
    return !pView || (pView->model() && pView->model()->rowCount() > 0);
}

// The middle of a label's text, where its link is.
QPoint linkPoint(QWidget *pTarget)
{
    auto *pLabel = qobject_cast<QLabel *>(pTarget);
    if (!pLabel)
        return targetPoint(pTarget);
    QTextDocument document;
    document.setHtml(pLabel->text());
    const QRect rcContents = pLabel->contentsRect();
    const QSize size(qMin(pLabel->fontMetrics().horizontalAdvance(document.toPlainText()), rcContents.width()),
        qMin(pLabel->fontMetrics().height(), rcContents.height()));
    return serverPoint(pLabel,
        QStyle::alignedRect(pLabel->layoutDirection(), pLabel->alignment(), size, rcContents).center());
}

// A drag of a widget 90 and 60 pixels towards the middle of its screen.
bool dragTowardsMiddle(QWidget *pTarget)
{
    const QPoint from = targetPoint(pTarget);
    const QScreen *pScreen = QGuiApplication::screenAt(from);
    const QPoint middle = pScreen ? pScreen->availableGeometry().center() : from;
    return drag(from, from + QPoint(from.x() < middle.x() ? 90 : -90, from.y() < middle.y() ? 60 : -60));
}

// The screenshot tool over the fake engine: the selection the user drags
// out, the scrolling shot's window under it, the pictures the shots give
// and the file a pin is made from.
const ScRect kShotSelection{560, 300, 1360, 800};

void prepareShots()
{
    FakeEngine &engine = FakeEngine::instance();
    engine.setResult("CImageCapture::SaveImage.picture", 1);
    engine.setResult("CImageCapture::GetScrollTarget.left", kShotSelection.left);
    engine.setResult("CImageCapture::GetScrollTarget.top", kShotSelection.top);
    engine.setResult("CImageCapture::GetScrollTarget.right", kShotSelection.right);
    engine.setResult("CImageCapture::GetScrollTarget.bottom", kShotSelection.bottom);
    // A page longer than the preview's height, and a menu.
    engine.setResult("CScrollCapture::GetImageSize.width", 800);
    engine.setResult("CScrollCapture::GetImageSize.height", 2400);
    engine.setResult("CMenuCapture::GetImageSize.width", 240);
    engine.setResult("CMenuCapture::GetImageSize.height", 320);
}

// What the engine reports as the user works the screenshot tool; false
// until the engine has the callback to report it through.
bool engineReports(const QString &strWhat)
{
    const FakeEngine::Callbacks callbacks = FakeEngine::instance().callbacks();
    if (strWhat == "selection") {
        CImageCaptureCallback *pCallback = callbacks.imageCapture;
        if (!pCallback)
            return false;
        FakeEngine::fireOnThread([pCallback] { pCallback->OnScreenSelComplete(0, kShotSelection); });
        return true;
    }
    if (strWhat == "scrolled") {
        CScreenshotWholeCallback *pCallback = callbacks.screenshotWhole;
        if (!pCallback)
            return false;
        FakeEngine::fireOnThread([pCallback] { pCallback->OnCompleted(0); });
        return true;
    }
    CMenushotCallback *pCallback = callbacks.menushot;
    if (!pCallback)
        return false;
    FakeEngine::fireOnThread([pCallback] {
        const ScRect rcMenu{700, 400, 940, 720};
        pCallback->OnMouseMove(0, ScPoint{720, 420});
        pCallback->OnWindowPicked(0, &rcMenu);
        pCallback->OnComplete(0);
    });
    return true;
}

// What a user types into a field to see that it takes keys, and how the
// field shows it afterwards.
struct Typing
{
    QString strKeys;
    std::function<bool()> shown;
};

QString fieldText(QWidget *pField)
{
    if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField))
        return pSpin->text();
    return static_cast<QLineEdit *>(pField)->text();
}

// A section's value in the field's stored date and time.
int storedSection(const QDateTimeEdit *pTime, QDateTimeEdit::Section nSection)
{
    const QDateTime dtValue = pTime->dateTime();
    switch (nSection) {
    case QDateTimeEdit::HourSection:
        return dtValue.time().hour();
    case QDateTimeEdit::MinuteSection:
        return dtValue.time().minute();
    case QDateTimeEdit::SecondSection:
        return dtValue.time().second();
    case QDateTimeEdit::DaySection:
        return dtValue.date().day();
    case QDateTimeEdit::MonthSection:
        return dtValue.date().month();
    case QDateTimeEdit::YearSection:
        return dtValue.date().year();
    default:
        return -1;
    }
}

Typing typingFor(QWidget *pField)
{
    if (auto *pTime = qobject_cast<QDateTimeEdit *>(pField)) {
        const QDateTimeEdit::Section nSection = pTime->currentSection();
        // A length typed from its hours on, section by section: 00:00:12
        // passes below a least length of a few seconds on the way.
        if (pTime->displayedSections() == (QDateTimeEdit::HourSection | QDateTimeEdit::MinuteSection
                                              | QDateTimeEdit::SecondSection)
            && nSection == QDateTimeEdit::HourSection) {
            return {"000012", [pTime]() { return pTime->time() == QTime(0, 0, 12); }};
        }
        // The clicked section takes two digits (the field may then move on
        // to its next section), and the stored value has them.
        const QString strOld = pTime->sectionText(nSection);
        const QString strKeys = strOld == "12" ? "11" : "12";
        return {strKeys, [pTime, nSection, strKeys]() {
                    return pTime->sectionText(nSection) == strKeys
                        && storedSection(pTime, nSection) == strKeys.toInt();
                }};
    }
    if (auto *pSpin = qobject_cast<QSpinBox *>(pField)) {
        int nValue = pSpin->minimum() + (pSpin->maximum() - pSpin->minimum()) / 3;
        if (nValue == pSpin->value())
            nValue = nValue + 1 <= pSpin->maximum() ? nValue + 1 : pSpin->minimum();
        const QString strKeys = QString::number(nValue);
        return {strKeys, [pSpin, nValue]() { return pSpin->value() == nValue; }};
    }
    if (auto *pSpin = qobject_cast<QDoubleSpinBox *>(pField)) {
        const int nValue = int(pSpin->minimum() + (pSpin->maximum() - pSpin->minimum()) / 3);
        const QString strKeys = QString::number(nValue);
        return {strKeys, [pSpin, nValue]() { return qRound(pSpin->value()) == nValue; }};
    }
    auto *pEdit = static_cast<QLineEdit *>(pField);
    const QString strKeys = pEdit->validator() || !pEdit->inputMask().isEmpty() ? "12" : "Look 12";
    return {strKeys, [pEdit, strKeys]() { return pEdit->text().contains(strKeys); }};
}

// The editable fields of a window a user can reach.
QList<QWidget *> editableFields(QWidget *pWindow)
{
    QList<QWidget *> lstFields;
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        if (!pWidget->isVisible() || !pWidget->isEnabled() || isParkedAway(pWidget) || shownPart(pWidget).isEmpty())
            continue;
        if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pWidget); pSpin && !pSpin->isReadOnly())
            lstFields << pWidget;
        // Hotkey fields take key combinations, not text (their own tests
        // press keys into them).
        else if (auto *pEdit = qobject_cast<QLineEdit *>(pWidget);
                 pEdit && !pEdit->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(pEdit->parentWidget())
                 && !qobject_cast<QComboBox *>(pEdit->parentWidget()) && !pEdit->inherits("CustomLineEdit"))
            lstFields << pWidget;
    }
    return lstFields;
}

// The checked entry of a menu of check buttons stands out from the others.
QStringList checkedEntryShown(QWidget *pWindow, const QImage &shot)
{
    QList<QPushButton *> lstButtons = pWindow->findChildren<QPushButton *>();
    QPushButton *pChecked = nullptr;
    QRgb uncheckedBg = 0;
    bool bUnchecked = false;
    for (QPushButton *pButton : lstButtons) {
        if (!pButton->isVisible() || !pButton->isCheckable())
            continue;
        const QRgb background = backgroundOf(shot, rectInWindow(pButton));
        if (pButton->isChecked()) {
            pChecked = pButton;
        } else if (!bUnchecked) {
            uncheckedBg = background;
            bUnchecked = true;
        }
    }
    if (!pChecked)
        return {"no entry is checked"};
    const QRgb checkedBg = backgroundOf(shot, rectInWindow(pChecked));
    if (bUnchecked && contrastRatio(checkedBg, uncheckedBg) < 1.15
        && qAbs(QColor(checkedBg).hue() - QColor(uncheckedBg).hue()) < 20)
        return {QString("the checked entry \"%1\" looks like the others (%2 beside %3)")
                    .arg(pChecked->text(), QColor(checkedBg).name(), QColor(uncheckedBg).name())};
    return {};
}

// The entries a menu shows, by text.
QStringList menuEntries(QWidget *pWindow)
{
    QStringList lstTexts;
    if (auto *pMenu = qobject_cast<QMenu *>(pWindow)) {
        for (QAction *pAction : pMenu->actions()) {
            if (pAction->isVisible() && !pAction->isSeparator())
                lstTexts << plainText(pAction->text());
        }
    }
    return lstTexts;
}

Extra withoutEntry(const QString &strText)
{
    return [strText](QWidget *pWindow, const QImage &) {
        return menuEntries(pWindow).contains(strText) ? QStringList{"\"" + strText + "\" is shown here"}
                                                      : QStringList();
    };
}

// The menu offers the entry, enabled.
Extra withEntry(const QString &strText)
{
    return [strText](QWidget *pWindow, const QImage &) {
        for (QAction *pAction : static_cast<QMenu *>(pWindow)->actions()) {
            if (pAction->isVisible() && plainText(pAction->text()) == strText)
                return pAction->isEnabled() ? QStringList() : QStringList{"\"" + strText + "\" is greyed"};
        }
        return QStringList{"\"" + strText + "\" is missing"};
    };
}

// The work area of the display the program records (and holds its panels
// on), as the engine reports it.
QRect s_rcRecordedWork;

void setEngineDisplay(int nWidth, int nHeight)
{
    s_rcRecordedWork = QRect(0, kPanelHeight, nWidth, nHeight - kPanelHeight);
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay(
        "DISPLAY1", {0, 0, nWidth, nHeight}, {0, kPanelHeight, nWidth, nHeight})});
}

// A recorded display in the middle of the desk, across both monitors.
void prepareMiddleDisplay()
{
    s_rcRecordedWork = QRect(960, kPanelHeight, 1920, 1080 - kPanelHeight);
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("DISPLAY1", {960, 0, 2880, 1080}, {960, kPanelHeight, 2880, 1080})});
}

// A recording that starts at once (no countdown) and runs.
void prepareRecording()
{
    ParameterInfo::instance()->setCountdown(false);
    RecordResultInfo info{};
    info.seconds = 1;
    FakeEngine::instance().setRecordResult(info);
}

// A webcam that opens as a working one does.
void prepareWebcam()
{
    FakeEngine::instance().setCameras({FakeEngine::makeCamera("Desk Camera", "cam0")});
    FakeEngine::instance().setResult("scCreateCameraWindow.answer", 1);
}

// Another program holding the key combination of the first hotkey, so the
// program finds it taken when it registers its hotkeys.
std::unique_ptr<HotkeyGrabber> s_pOtherProgram;

void prepareTakenHotkey()
{
    const QString strKeys = "Ctrl+Alt+Y";
    // Past the first run: the key below is kept as it is.
    YkSettings::instance()->setApplicationParam("bFirst", false);
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyStop", strKeys);
    s_pOtherProgram.reset(HotkeyGrabber::create());
    int nMask = 0;
    int nKey = 0;
    HotkeyManage::parseHotkey(QKeySequence(strKeys), nMask, nKey);
    if (s_pOtherProgram->grab(0, nMask, nKey) != HotkeyGrabber::Grabbed)
        qWarning("the other program could not take %s", qPrintable(strKeys));
}

// One recording in the history.
void prepareHistory()
{
    HistoryFileUtils::add(QDir::homePath() + "/Videos/Video_2026-12-15 10-31-07 a long name for the row.mp4", 0,
        "1920x1080", "00:01:05", "12.4MB", "");
}

// One recording in the history whose file is there (its tags can be
// edited).
void prepareHistoryFile()
{
    const QString strPath = QDir::homePath() + "/Videos/Video_2026-12-15 11-02-40 tagged.mp4";
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, '\0')) != 4096)
        qWarning("the recording could not be written");
    file.close();
    HistoryFileUtils::add(strPath, 0, "1920x1080", "00:00:12", "4KB", "");
}

// The test seam of the USB link: it knows a phone, so the wizard's
// Android button is on.
void preparePhone()
{
    qputenv("RECORDER_TEST_PHONE_PORT", "27183");
}

// No phone on USB: the wizard's Android choice opens the Wi-Fi tab.
void prepareNoPhone()
{
    qunsetenv("RECORDER_TEST_PHONE_PORT");
}

// An adb too old to look for phones on the network: the QR tab gives its
// wireless-debugging code up at once and offers a new one.
std::unique_ptr<FakeAdb> s_pAdb;

void prepareOldAdb()
{
    prepareNoPhone();
    s_pAdb = std::make_unique<FakeAdb>();
    s_pAdb->on("mdns services", FakeAdb::Reply{"adb: unknown command mdns\n", 1});
}

// The scheduling program, scripted: it lists three tasks with every column
// of the task list filled, one with a long name.
std::unique_ptr<SchedulerPeer> s_pScheduler;
QLocalSocket *s_pSchedulerSocket = nullptr;

void prepareScheduler()
{
    s_pScheduler = std::make_unique<SchedulerPeer>();
    if (!s_pScheduler->install())
        qWarning("the scripted scheduler could not listen");
}

bool sendTasks()
{
    // Asked again until the relay is there: a blocking wait here would hold
    // the event loop the program needs to let the relay in.
    if (!s_pSchedulerSocket && s_pScheduler && s_pScheduler->hasConnection())
        s_pSchedulerSocket = s_pScheduler->accept();
    if (!s_pSchedulerSocket)
        return false;
    const QString strRecord = "taskInfo*%1*%2*segmentOpt,%3,0;earlystart,0;Uuid,*%4*%5*1*%6";
    const QStringList lstRecords = {
        // Once; 100 MB pieces until a date: both dates in full.
        strRecord.arg("{11111111-2222-3333-4444-555555555555}",
            "Weekly review of the whole department in the large meeting room",
            "1,1,100,180,1,3,180,3,12-28-2026 22:30:00", "2026-12-28T20:30:00", "1", "0"),
        // Daily, 10-minute pieces, three of them.
        strRecord.arg("{22222222-2222-3333-4444-555555555555}", "Daily stand-up", "1,0,100,600,1,2,180,3,",
            "2026-12-29T09:15:00", "2", "127"),
        // Sundays and Saturdays, one piece until a date.
        strRecord.arg("{33333333-2222-3333-4444-555555555555}", "Weekend match",
            "1,2,100,180,0,0,180,3,12-30-2026 23:45:00", "2026-12-30T21:00:00", "3", "65"),
    };
    s_pSchedulerSocket->write(lstRecords.join(QString()).toUtf8());
    return s_pSchedulerSocket->flush() || s_pSchedulerSocket->bytesToWrite() == 0;
}

// The task list's header names each column over the row's column: the
// name's text starts where the names start, the others are centred over
// theirs.
QStringList headerOverColumns(QWidget *pWindow, const QImage &)
{
    auto *pList = pWindow->findChild<QListWidget *>("taskList");
    QWidget *pRow = pList && pList->count() ? pList->itemWidget(pList->item(0)) : nullptr;
    if (!pRow)
        return {"no task row"};
    const QList<QPair<const char *, const char *>> lstColumns = {{"label_8", "frmStartTime"},
        {"label_9", "lblSegment"}, {"label_11", "lblStop"}, {"label_6", "frmSwichBg"}, {"label_10", "frmBtnEditBg"}};
    QStringList lstProblems;
    const int nSlack = YkResourceMgr::zoomedPixels(3);
    auto *pName = pWindow->findChild<QLabel *>("label_5");
    auto *pRowName = pRow->findChild<QLabel *>("lblTaskName");
    if (!pName || !pRowName)
        return {"no name column"};
    const int nNameAt = pName->mapTo(pWindow, pName->contentsRect().topLeft()).x();
    const int nRowNameAt = pRowName->mapTo(pWindow, pRowName->contentsRect().topLeft()).x();
    if (qAbs(nNameAt - nRowNameAt) > nSlack)
        lstProblems << QString("the names start at %1, their header at %2").arg(nRowNameAt).arg(nNameAt);
    for (const auto &column : lstColumns) {
        auto *pHeader = pWindow->findChild<QLabel *>(column.first);
        auto *pCell = pRow->findChild<QWidget *>(column.second);
        if (!pHeader || !pCell) {
            lstProblems << QString("no %1 or %2").arg(column.first, column.second);
            continue;
        }
        const int nHeader = pHeader->mapTo(pWindow, pHeader->rect().center()).x();
        const int nCell = pCell->mapTo(pWindow, pCell->rect().center()).x();
        if (qAbs(nHeader - nCell) > nSlack)
            lstProblems << QString("\"%1\" is centred at %2, its column %3 at %4")
                               .arg(pHeader->text()).arg(nHeader).arg(column.second).arg(nCell);
    }
    return lstProblems;
}

// The history window shows the tag editor, not the list.
QStringList tagPageShown(QWidget *pWindow, const QImage &)
{
    auto *pPage = pWindow->findChild<QWidget *>("frmId3Setting");
    if (!pPage || !pPage->isVisible())
        return {"the tag editor is not shown"};
    return {};
}

// Preferences shows the page the user asked for: its button in the
// navigation bar is the checked one and the page's heading is in view.
Extra onPage(const QString &strButton, const QString &strPage)
{
    return [strButton, strPage](QWidget *pWindow, const QImage &) {
        auto *pNav = pWindow->findChild<QWidget *>("frmButtom");
        auto *pPage = pWindow->findChild<QWidget *>(strPage);
        auto *pArea = pWindow->findChild<QScrollArea *>();
        if (!pNav || !pPage || !pArea)
            return QStringList{"no navigation bar or page " + strPage};
        QStringList lstChecked;
        for (QPushButton *pButton : pNav->findChildren<QPushButton *>()) {
            if (pButton->isChecked())
                lstChecked << pButton->objectName();
        }
        if (lstChecked != QStringList{strButton})
            return QStringList{QString("checked: %1, not %2").arg(lstChecked.join(','), strButton)};
        const QPoint at = pPage->mapTo(pArea->viewport(), QPoint(0, 0));
        if (!pArea->viewport()->rect().contains(at))
            return QStringList{QString("the page's top lies at %1,%2, out of view").arg(at.x()).arg(at.y())};
        return QStringList();
    };
}

// An open drop-down list is readable where the X server shows it: each
// row's text stands out from the row's background by 4.5:1 at least, and
// the list is shorter than half the work area (a long one scrolls).
QStringList readableList(QWidget *pWindow, const QImage &)
{
    auto *pView = pWindow->findChild<QAbstractItemView *>();
    if (!pView || !pView->model())
        return {"no list"};
    QStringList lstProblems;
    const QRect rcWork = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect rcShown = shownRect(pWindow);
    if (rcShown.height() * 2 > rcWork.height())
        lstProblems << QString("the list is %1 high in a work area %2 high").arg(rcShown.height()).arg(rcWork.height());
    const QPoint origin = serverPoint(pView->viewport(), QPoint(0, 0));
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), pView->viewport()->width(),
                                pView->viewport()->height())
                            .toImage();
    for (int nRow = 0; nRow < pView->model()->rowCount(); ++nRow) {
        const QModelIndex index = pView->model()->index(nRow, 0);
        const QRect rcRow = pView->visualRect(index) & pView->viewport()->rect();
        if (rcRow.height() < pView->visualRect(index).height())
            continue;
        QRgb background = 0;
        const double dRatio = textContrast(shot, rcRow.adjusted(2, 1, -2, -1), &background);
        if (dRatio < 4.5)
            lstProblems << QString("row \"%1\" stands out from %2 by %3:1 only")
                               .arg(index.data().toString(), QColor(background).name())
                               .arg(dRatio, 0, 'f', 1);
    }
    return lstProblems;
}

// An open drop-down list shows every row it scrolls into view whole: the
// row's text fits beside the row's margins (a list narrower than its
// entries cuts them or elides them in the middle), and on the dark skin the
// list is drawn in the skin's dark colours.
QStringList wholeReadableList(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems = readableList(pWindow, shot);
    auto *pView = pWindow->findChild<QAbstractItemView *>();
    if (!pView || !pView->model())
        return lstProblems;
    const int nMargins = 2 * (pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pView) + 1);
    const int nVisible = pView->viewport()->width();
    for (int nRow = 0; nRow < pView->model()->rowCount(); ++nRow) {
        const QModelIndex index = pView->model()->index(nRow, 0);
        const QRect rcRow = pView->visualRect(index);
        if (!pView->viewport()->rect().intersects(rcRow))
            continue;
        const QString strText = index.data().toString();
        const int nText = pView->fontMetrics().horizontalAdvance(strText);
        const int nRoom = qMin(rcRow.right() + 1, nVisible) - rcRow.left() - nMargins;
        if (nText > nRoom)
            lstProblems << QString("row \"%1\" needs %2 px, has %3").arg(strText).arg(nText).arg(nRoom);
    }
    // As the screen shows it.
    const QPoint origin = serverPoint(pWindow, QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), pWindow->width(), pWindow->height())
                             .toImage();
    if (YkResourceMgr::instance()->currentSkin() == "dark")
        lstProblems << lightPartsOnDarkSkin(pWindow, shown);
    return lstProblems;
}

// The text watermark's preview can be read: its text stands out from the
// preview's background by 3:1 at least.
QStringList readableTextPreview(QWidget *pWindow, const QImage &shot)
{
    auto *pPreview = pWindow->findChild<QWidget *>("frmShow2");
    if (!pPreview || !pPreview->isVisible())
        return {"no text preview shown"};
    const QRect rc = rectInWindow(pPreview) & rectInWindow(pPreview->parentWidget());
    QRgb background = 0;
    const double dRatio = textContrast(shot, rc, &background);
    if (dRatio < 3.0)
        return {QString("the previewed text stands out from %1 by %2:1 only")
                    .arg(QColor(background).name())
                    .arg(dRatio, 0, 'f', 1)};
    return {};
}

// The hint lies wholly inside the window it came from (the manager).
QStringList insideTheManager(QWidget *pWindow, const QImage &)
{
    QWidget *pManager = findWindow("DlgWatermarkManage");
    if (!pManager)
        return {"no watermark manager"};
    const QRect rcHint = shownRect(pWindow);
    const QRect rcManager = shownRect(pManager);
    if (rcManager.contains(rcHint))
        return {};
    return {QString("the hint at %1 passes the manager at %2").arg(rectText(rcHint), rectText(rcManager))};
}

// A picture in the user's picture folder, where the manager's file dialog
// opens.
void preparePicture()
{
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(strFolder);
    QImage picture(160, 90, QImage::Format_ARGB32);
    picture.fill(QColor("#2060a0"));
    if (!picture.save(strFolder + "/logo.png"))
        qWarning("the picture could not be written");
}

// The recording area's toolbar, kept above other windows, does not cover
// the dialog's title bar or its row of buttons: it lies elsewhere, or the
// dialog is above it.
QStringList clearOfTheAreaToolbar(QWidget *pWindow, const QImage &)
{
    QWidget *pToolbar = findWindow("DlgRecToolbar");
    if (!pToolbar)
        return {"no recording-area toolbar"};
    const QRect rcDialog = shownRect(pWindow);
    const QRect rcBar = shownRect(pToolbar);
    const int nTitle = YkResourceMgr::zoomedPixels(32);
    const int nButtons = YkResourceMgr::zoomedPixels(56);
    const QRect rcTitle(rcDialog.left(), rcDialog.top(), rcDialog.width(), nTitle);
    const QRect rcButtons(rcDialog.left(), rcDialog.bottom() + 1 - nButtons, rcDialog.width(), nButtons);
    if (!rcBar.intersects(rcTitle) && !rcBar.intersects(rcButtons))
        return {};
    qInfo("the toolbar at %s lies across the title bar or buttons of the dialog at %s", qPrintable(rectText(rcBar)),
        qPrintable(rectText(rcDialog)));
    const QList<WId> lstStack = WindowSystem::instance()->clientList(true);
    if (lstStack.indexOf(liveWindow(pWindow)) > lstStack.indexOf(liveWindow(pToolbar)))
        return {};
    return {QString("the toolbar at %1 covers the title bar or the buttons of the dialog at %2")
                .arg(rectText(rcBar), rectText(rcDialog))};
}

// A watermark of the user's own chosen: its row in the manager offers
// renaming.
void prepareOwnWatermark()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    while (pLibrary->count() < 3)
        pLibrary->addWaterMark("My own mark");
    pLibrary->m_nCurIndex = 2;
}

// Windows of other programs the exclusion dialog shows as tiles.
std::unique_ptr<TestWindows> s_pOtherWindows;

void prepareOtherWindows()
{
    s_pOtherWindows = std::make_unique<TestWindows>();
    QList<TestWindows::Plan> lstPlans;
    for (int i = 0; i < 5; ++i)
        lstPlans << TestWindows::Plan{QString("Other notes %1").arg(i + 1), "OtherNotes", 0x2060a0u + 0x201000u * i,
            2000 + 150 * i, 700, 140, 100};
    if (!s_pOtherWindows->start(lstPlans)) {
        qWarning("the other program's windows did not come");
        return;
    }
    QVector<ScWindow> lstIds;
    for (int i = 0; i < lstPlans.size(); ++i)
        lstIds << ScWindow(s_pOtherWindows->id(i));
    FakeEngine::instance().setWindowList(lstIds);
}

// The tiles of the window chooser stand apart: no tile's tick box or icon
// touches another tile.
QStringList tilesApart(QWidget *pWindow, const QImage &)
{
    auto *pList = pWindow->findChild<QListWidget *>("listWidgetGame");
    if (!pList || pList->count() < 2)
        return {"fewer than two tiles"};
    QList<QRect> lstTiles;
    for (int i = 0; i < pList->count(); ++i) {
        QWidget *pTile = pList->itemWidget(pList->item(i));
        if (pTile && pTile->isVisible())
            lstTiles << QRect(pTile->mapTo(pWindow, QPoint(0, 0)), pTile->size());
    }
    const int nGap = YkResourceMgr::zoomedPixels(4);
    QStringList lstProblems;
    for (int i = 0; i < lstTiles.size(); ++i) {
        for (int j = i + 1; j < lstTiles.size(); ++j) {
            if (lstTiles.at(i).adjusted(-nGap, -nGap, nGap, nGap).intersects(lstTiles.at(j)))
                lstProblems << QString("tiles %1 at %2 and %3 at %4 are less than %5 pixels apart")
                                   .arg(i).arg(rectText(lstTiles.at(i))).arg(j).arg(rectText(lstTiles.at(j))).arg(nGap);
        }
    }
    return lstProblems;
}

// The window's title bar names the file as it is called now.
Extra titleNames(const QString &strName)
{
    return [strName](QWidget *pWindow, const QImage &) {
        auto *pTitle = pWindow->findChild<QLabel *>("lblAppTitle");
        if (!pTitle)
            return QStringList{"no title"};
        return pTitle->text().startsWith(strName + " ") ? QStringList()
                                                          : QStringList{"the title reads \"" + pTitle->text() + "\""};
    };
}

// At the first start (a custom area chosen) nothing under "Full" says ON:
// the screen's switch, drawn in its ON colour, lies outside the column of
// the "Full" button and its label.
QStringList nothingOnUnderFull(QWidget *pWindow, const QImage &shot)
{
    auto *pFull = pWindow->findChild<QToolButton *>("btnFullSc");
    auto *pCustom = pWindow->findChild<QToolButton *>("btnVideo");
    QWidget *pColumn = pWindow->findChild<QWidget *>("frmFullCon");
    QWidget *pRow = pWindow->findChild<QWidget *>("frmUseDisplay");
    QWidget *pSwitch = pWindow->findChild<QWidget *>("btnUseDisplay");
    QWidget *pOn = pSwitch ? pSwitch->findChild<QWidget *>("btnOn") : nullptr;
    if (!pFull || !pCustom || !pColumn || !pRow || !pOn)
        return {"no area buttons or screen switch"};
    if (pFull->isChecked() || !pCustom->isChecked() || !pOn->isVisible())
        return {"the first start does not show a custom area with the screen on"};
    const QRect rcOn = rectInWindow(pOn);
    const QRgb onColour = shot.pixel(rcOn.left() + rcOn.width() / 8, rcOn.center().y());
    const QRect rcColumn = rectInWindow(pColumn);
    const QRect rcUnder = QRect(rcColumn.left(), rectInWindow(pRow).top(), rcColumn.width(), pRow->height()) & shot.rect();
    int nOnPixels = 0;
    for (int y = rcUnder.top(); y <= rcUnder.bottom(); ++y) {
        for (int x = rcUnder.left(); x <= rcUnder.right(); ++x)
            nOnPixels += contrastRatio(shot.pixel(x, y) | 0xff000000, onColour | 0xff000000) < 1.1 ? 1 : 0;
    }
    if (nOnPixels > rcUnder.width())
        return {QString("%1 pixels of the switch's ON (%2) lie under \"Full\"").arg(nOnPixels).arg(QColor(onColour).name())};
    return {};
}

// The buttons of a part get the width their words need (squeezed, the
// style's padding cuts their first and last letters).
Extra buttonsUnsqueezed(const QString &strPart)
{
    return [strPart](QWidget *pWindow, const QImage &) {
        QWidget *pPart = pWindow->findChild<QWidget *>(strPart);
        if (!pPart || !pPart->isVisible())
            return QStringList{"no " + strPart + " shown"};
        QStringList lstProblems;
        for (QPushButton *pButton : pPart->findChildren<QPushButton *>()) {
            if (pButton->isVisible() && pButton->width() < pButton->sizeHint().width())
                lstProblems << QString("\"%1\" is %2 wide and needs %3")
                                   .arg(pButton->text())
                                   .arg(pButton->width())
                                   .arg(pButton->sizeHint().width());
        }
        return lstProblems;
    };
}

// Another program's window filling the middle of the recorded display, in
// one colour: what the countdown shows over.
const quint32 kBackdrop = 0x40a060;

void prepareBackdrop()
{
    s_pOtherWindows = std::make_unique<TestWindows>();
    if (!s_pOtherWindows->start({{"Backdrop", "Backdrop", kBackdrop, 360, 240, 1200, 600}}))
        qWarning("the backdrop did not come");
}

// Where nothing blends windows (the test's X server runs no compositing
// manager), the rounded corners of a panel show what lies behind it.
QStringList cornersShowTheBackdrop(QWidget *pWindow, const QImage &)
{
    const QRect rc = shownRect(pWindow);
    QStringList lstProblems;
    for (const QPoint &corner : {rc.topLeft(), rc.topRight(), rc.bottomLeft(), rc.bottomRight()}) {
        const QRgb shown = QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage().pixel(0, 0);
        if ((shown & 0xffffffu) != kBackdrop)
            lstProblems << QString("the corner at %1,%2 shows %3").arg(corner.x()).arg(corner.y()).arg(QColor(shown).name());
    }
    return lstProblems;
}

// The windows a user opens, and how.
QList<Row> rows()
{
    return {
        {"home window", {}, "MainWindowBase", "", "lblAppTitle", {}, {}, nothingOnUnderFull},
        {"title drop-down menu", {"click:btnTitleTools"}, "QMenu#Menu"},
        {"preset drop-down", {"click:btnPersetMenu"}, "QMenu"},
        {"Custom menu", {"arrow:btnVideo"}, "QMenu#menuCustom", "", "", {}, {}, withoutEntry("Full screen")},
        {"resolution warning, 2K on 1920x1080", {"arrow:btnVideo", "entry:2560x1440 (2K)"}, "DlgVWarning_LimitRes",
            "MainWindowBase"},
        {"resolution warning, 1080p on 1366x768", {"arrow:btnVideo", "entry:1920x1080 (1080p)"},
            "DlgVWarning_LimitRes", "MainWindowBase", "", {}, {}, {}, []() { setEngineDisplay(1366, 768); }},
        {"Auto Stop menu", {"click:btnTimeDurationOff"}, "QMenu#MenuSegment", "", "", {}, {}, checkedEntryShown},
        {"Auto Stop Settings", {"click:btnTimeDurationOff", "entry:Recording Length"}, "DlgSegmentSetting",
            "MainWindowBase", "", {}, {}},
        {"preset manager", {"click:btnPersetMenu", "entry:Manage"}, "DlgPerset", "MainWindowBase"},
        {"preset name dialog", {"click:btnPersetMenu", "entry:Manage", "click:btnAdd|btnAddPerset"}, "YkInputDialog", "DlgPerset"},
        {"preset manager with a preset",
            {"click:btnPersetMenu", "entry:Manage", "click:btnAdd|btnAddPerset", "click:btnOk", "shown:btnSaveApply"},
            "DlgPerset", "MainWindowBase", "ykTitleBar"},
        {"option drop-down", {"click:btnSetting"}, "QMenu#OptionMenu"},
        {"Preferences", {"click:btnSetting", "entry:Record Setting"}, "OptionDialog", "MainWindowBase", "", {}, {},
            onPage("btnRecording", "gbRecording")},
        // Over a recording area whose toolbar lies across where Preferences
        // opens (the recorded display straddles the desk's two monitors).
        {"Preferences over the recording area", {"arrow:btnVideo", "entry:1280x720 (720p)", "shown:DlgRecToolbar",
             "click:btnSetting", "entry:Record Setting"},
            "OptionDialog", "", "", {}, {}, clearOfTheAreaToolbar, prepareMiddleDisplay},
        {"Preferences, output page", {"click:btnSetting", "entry:Output Setting"}, "OptionDialog", "MainWindowBase",
            "", {}, {}, onPage("btnOutput", "gbOutput")},
        {"Preferences, mouse page", {"click:btnSetting", "entry:Mouse Setting"}, "OptionDialog", "MainWindowBase", "",
            {}, {}, onPage("btnMouse", "gbMouse")},
        {"Preferences, hotkey page", {"click:btnSetting", "entry:Hotkey Setting"}, "OptionDialog", "MainWindowBase",
            "", {}, {}, onPage("btnHotkeys", "gbHotkeys")},
        {"hotkey notice, a key taken", {"click:btnSetting", "entry:Record Setting", "click:btnCancel"}, "DlgHotKeyMessage",
            "MainWindowBase", "", {}, {}, {}, prepareTakenHotkey},
        {"sound options", {"click:btnAuditionSetting1|btnAuditionSetting2"}, "AudioOptionDialog", "MainWindowBase"},
        // The built-in speaker chosen while it is not installed: the question
        // whether to install it.
        {"built-in speaker question", {"click:btnAuditionSetting1|btnAuditionSetting2", "click:cmbSpeaker",
             "key:Down Return"},
            "YkMessageBox", "AudioOptionDialog"},
        {"watermark pop-up", {"click:btnWatermarkOff|btnWatermark"}, "WhaterMarkMenuDlg"},
        {"watermark manager", {"click:btnWatermarkOff|btnWatermark", "click:btnAMWaterMark"}, "DlgWatermarkManage",
            "MainWindowBase", "ykDialogExClient", {}, {}, {}, {}, true},
        // Its chosen row of the user's own offers renaming with a button.
        {"watermark manager, a watermark of the user's own", {"click:btnWatermarkOff|btnWatermark",
             "click:btnAMWaterMark", "shown:btnEdit"},
            "DlgWatermarkManage", "MainWindowBase", "ykDialogExClient", {}, {}, {}, prepareOwnWatermark},
        {"watermark manager, font sizes", {"click:btnWatermarkOff|btnWatermark", "click:btnAMWaterMark",
             "click:btnUseText", "shown:cbFontSize", "click:cbFontSize"},
            "QComboBoxPrivateContainer", "", "", {}, {}, wholeReadableList},
        // The text page with the default text watermark in its preview.
        {"watermark manager, text page", {"click:btnWatermarkOff|btnWatermark", "click:btnAMWaterMark",
             "click:btnUseText", "shown:frmShow2"},
            "DlgWatermarkManage", "MainWindowBase", "ykDialogExClient", {}, {}, readableTextPreview},
        {"watermark manager, font names", {"click:btnWatermarkOff|btnWatermark", "click:btnAMWaterMark",
             "click:btnUseText", "shown:cbFontName", "click:cbFontName"},
            "QComboBoxPrivateContainer", "", "", {}, {}, wholeReadableList},
        // A picture chosen: the hint on placing it points at the button
        // that places it.
        {"watermark manager, picture hint", {"click:btnWatermarkOff|btnWatermark", "click:btnAMWaterMark",
             "click:btnUsePng", "click:btnPicBrowse", "shown:fileNameEdit", "key:l o g o period p n g Return"},
            "DlgWaterMarkHelp", "DlgWatermarkManage", "", {}, {}, insideTheManager, preparePicture},
        {"exclusions", {"arrow:btnVideo", "entry:Add exclusions"}, "DlgExcludeWindow", "MainWindowBase"},
        {"exclusions, other programs' windows", {"arrow:btnVideo", "entry:Add exclusions", "shown:listWidgetGame"},
            "DlgExcludeWindow", "MainWindowBase", "", {}, {}, tilesApart, prepareOtherWindows},
        {"history window", {"click:label_5"}, "EndRecord", "", "", {}, {}, {}, prepareHistory},
        {"history window without recordings", {"click:label_5", "shown:btnGoRec"}, "EndRecord", "", "", {}, {},
            buttonsUnsqueezed("frmClearWarn")},
        {"phone wizard", {"click:btnPersetMenu", "entry:Veruz Izururuv"}, "DlgMirrorRecorder", "MainWindowBase"},
        {"phone wizard, Android over Wi-Fi", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "shown:pageConnectAndroid"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        {"phone wizard, Android PIN tab", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "shown:pageConnectAndroid", "click:btnPINCode", "shown:frmAdbPair"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        {"phone wizard, Android phone agent tab", {"click:btnPersetMenu", "entry:Veruz Izururuv",
             "click:btnAndroidSelect", "shown:pageConnectAndroid", "click:btnCast", "shown:labPinCode21"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        // The system's own service manager answers; whichever page its
        // answer leads to is walked.
        {"phone wizard, iPhone", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btniOSSelect", "shown:btnHome"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        {"phone wizard, USB tab", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "click:btnUSB", "shown:pageUSBRemind"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        {"mirror window", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect", "phone"},
            "DlgMirrorStreamToolbar", "", "", {}, {}, {}, preparePhone},
        {"audio page", {"click:btnPersetMenu", "entry:Audio Recorder", "shown:frmLEDAudio"}, "MainWindowBase"},
        {"region toolbar", {"arrow:btnVideo", "entry:1280x720 (720p)"}, "DlgRecToolbar", "", "", {},
            {"dragging=it stands at its region's edge and moves with the region"}},
        {"countdown's hotkey panel", {"click:frmGif"}, "DlgCountdownHotkeysTips", "", "", {},
            {"dragging=it shows for the countdown's three seconds only"}, cornersShowTheBackdrop,
            prepareBackdrop},
        {"recording panel", {"click:frmGif"}, "DlgVideoRecordContorl", "", "frmFileInfo", {},
            {}, {}, prepareRecording},
        {"auto-stop panel while recording", {"click:frmGif", "click:btnClock", "click:chbAutoStop", "enabled:edtLength"},
            "DlgVideoRecordContorl", "", "frmFileInfo", {}, {}, {}, prepareRecording},
        // Where the floating panel shows against the bar is checked by the
        // panel's own test (swapShowsTheFloatingPanelAtTheBar).
        {"floating panel", {"click:frmGif", "click:btnFloat"}, "DlgRecFloat", "", "labTime", {},
            {},
            {}, prepareRecording},
        {"mini bar", {"click:btnMini"}, "GwFloatWindow", "", "frmLine"},
        {"mini bar display menu", {"click:btnMini", "arrow:btnMoniter"}, "QMenu#miniMoniterMenu", "", "", {}, {},
            withEntry("Full screen")},
        // Its option page, whose boxes the skin styles too. The bar keeps its
        // place under the camera window the manager puts it with, and is
        // dragged by its time and size.
        {"webcam recorder", {"click:btnPersetMenu", "entry:Webcam Recorder", "click:btnOther", "shown:cmbCameras"},
            "DlgCameraStreamToolbar", "", "frmFileInfo", {}, {}, {}, prepareWebcam},
        {"skin chooser at the first start", {"first start"}, "DlgSkinChoose", "MainWindowBase"},
        {"window chooser", {"click:btnPersetMenu", "entry:Window Recorder"}, "DlgLockApplication", "MainWindowBase"},
        {"task schedule with tasks", {"tasks", "click:btnTask"}, "dlgFerrowen", "", "", {}, {}, headerOverColumns,
            prepareScheduler},
        // A task's start time and length take typed times.
        {"task schedule, a task's settings", {"tasks", "click:btnTask", "click:btnEdit", "shown:dtEdtStartTime",
             "click:btnSegment", "click:rdbDuration", "enabled:dtEdtStopDuraion"},
            "dlgFerrowen",
            "", "", {}, {}, {}, prepareScheduler},
        // The start/stop hotkey works whatever window of the program is open.
        {"recording started by the hotkey over the history window", {"click:label_5", "shown:lstFiles", "key:alt+s"},
            "DlgVideoRecordContorl", "", "frmFileInfo", {}, {}, {},
            []() {
                prepareHistory();
                prepareRecording();
            }},
        {"history list menu", {"click:label_5", "right:lstFiles"}, "QMenu#menuHistoryList", "", "", {}, {},
            withEntry("Media Metadata Editor"), prepareHistory},
        {"tag editor page", {"click:label_5", "right:lstFiles", "entry:Media Metadata Editor", "modal:dlgLoadingId3"},
            "EndRecord", "", "", {}, {}, tagPageShown, prepareHistoryFile},
        // Renamed in the list while it was shown: the title follows.
        {"tag editor page after a rename", {"click:label_5", "shown:lstFiles", "right:lstFiles", "entry:Rename",
             "shown:edtText", "key:ctrl+a N e w space n a m e Return", "right:lstFiles",
             "entry:Media Metadata Editor", "modal:dlgLoadingId3"},
            "EndRecord", "", "", {}, {}, titleNames("New name.mp4"),
            []() {
                // The name is free again (the row runs in each skin).
                QFile::remove(QDir::homePath() + "/Videos/New name.mp4");
                prepareHistoryFile();
            }},
        {"phone wizard, Wi-Fi help", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "shown:pageConnectAndroid", "link:lblWifiGuid8_2"},
            "DlgMirrorHelp", "", "ykDialogExClient", {}, {}, {}, prepareNoPhone, true},
        {"phone wizard, wireless debugging help", {"click:btnPersetMenu", "entry:Veruz Izururuv",
             "click:btnAndroidSelect", "shown:pageConnectAndroid", "link:lblAndroidWifiGuid1"},
            "DlgAndroidInstallHelp", "", "ykDialogExClient", {}, {}, {}, prepareNoPhone, true},
        {"phone wizard, USB help", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "click:btnUSB", "shown:pageUSBRemind", "link:labUSBRemind2"},
            "DlgMirrorHelp", "", "ykDialogExClient", {}, {}, {}, prepareNoPhone, true},
        {"phone wizard, Wi-Fi QR code", {"click:btnPersetMenu", "entry:Veruz Izururuv", "click:btnAndroidSelect",
             "shown:pageConnectAndroid", "click:btnQRCode", "shown:labAdbQrCode"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareNoPhone},
        {"phone wizard, Wi-Fi QR code given up", {"click:btnPersetMenu", "entry:Veruz Izururuv",
             "click:btnAndroidSelect", "shown:pageConnectAndroid", "click:btnQRCode", "hidden:labAdbQrInfo"},
            "DlgMirrorRecorder", "MainWindowBase", "", {}, {}, {}, prepareOldAdb},
        {"screenshot bar", {"click:btnSnapshot|btnChoseSnapshot", "selection"}, "DlgSnapshot", "", "ykDialogExClient",
            {}, {}, {}, prepareShots, true},
        // Moved off the spot it opened on first, then moved again by the
        // walk's own drag.
        {"pinned screenshot", {"click:btnSnapshot|btnChoseSnapshot", "selection", "click:btnPainToScreen",
             "drag:frmPaint"},
            "DlgPaintToScreen", "", "frmPaint", {}, {}, {}, prepareShots},
        {"scrolling shot guide", {"arrow:btnSnapshot|btnChoseSnapshot", "entry:Scrolling Window", "selection"},
            "DlgTopForSnapShot", "", "", {}, {"dragging=every part of it is a control"}, {}, prepareShots},
        {"scrolling shot preview", {"arrow:btnSnapshot|btnChoseSnapshot", "entry:Scrolling Window", "selection",
             "scrolled"},
            "DlgLongShotPaint", "", "", {}, {"dragging=every part of it is a control"}, {}, prepareShots},
        {"menu shot preview", {"arrow:btnSnapshot|btnChoseSnapshot", "entry:Popup Menu Capture", "menu picked"},
            "DlgLongShotPaint", "", "", {}, {"dragging=every part of it is a control"}, {}, prepareShots},
    };
}

} // namespace

class TestWindowWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyWindow_data();
    void everyWindow();

private:
    void showShell();
    void checkWindow(QWidget *pWindow, const Row &row);
    void addTyping(QWidget *pWindow, const Row &row);
    void addDrag(QWidget *pWindow, const Row &row);
    static QWidget *ownTitleBar(QWidget *pWindow);
    void addDragPastCorner(
        const QPointer<QWidget> &pGuard, std::shared_ptr<QPoint> pGrab, std::shared_ptr<QPoint> pDistance);
    QStringList whereOpened(QWidget *pWindow, const Row &row) const;

    std::unique_ptr<MainWindowBase> m_pShell;
    std::unique_ptr<UiScript> m_pScript;
    AppRecordHost m_host;
    TestWindows m_panel;
    QMap<QString, QStringList> m_problems;
    QString m_strShownAtFailure;
    QRect m_rcOver;
    QString m_strSkin;
};

void TestWindowWalk::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    YkSystemTrayIcon::setAvailabilityForTesting(1);
    PersetMenuView::install();
    RecordHost::setInstance(&m_host);
    QVERIFY(WindowSystem::instance()->isAvailable());
    // A top panel across both monitors, as many desktops have.
    QVERIFY(m_panel.start({{"top panel", "panel", 0x303030, 0, 0, 3840, kPanelHeight, "panel"}}));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry().top(), kPanelHeight);
}

void TestWindowWalk::cleanupTestCase()
{
    RecordHost::setInstance(nullptr);
}

void TestWindowWalk::init()
{
    FakeEngine::instance().reset();
    setEngineDisplay(1920, 1080);
    FakeEngine::instance().setCaptureDevices({FakeEngine::makeAudioDevice("Desk Mic", "mic0")});
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "out0")});
    for (const QString &key : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(key);
    YkSettings::instance()->setApplicationParam("Remind/GameGuide", true);
    YkSettings::instance()->setApplicationParam("Remind/Close", true);
    WaterMarkDataManage::instance()->m_nCurIndex = -1;
    m_problems.clear();
    m_rcOver = QRect();
}

void TestWindowWalk::cleanup()
{
    if (m_pScript)
        m_pScript->abort("the test ended");
    for (QWidget *pWindow : QApplication::topLevelWidgets()) {
        if (pWindow->isVisible() && pWindow != m_pShell.get())
            pWindow->hide();
    }
    m_pShell.reset();
    m_pScript.reset();
    s_pOtherProgram.reset();
    s_pOtherWindows.reset();
    s_pSchedulerSocket = nullptr;
    s_pAdb.reset();
    s_pScheduler.reset();
    ProcessServer::setSchedulerProgram(QString());
    HotkeyManage::release();
    CameraManager::releaseInstance();
    SegmentRecordManage::release();
    RecordControl::release();
    // Each row starts from the stored settings alone (a recording row left
    // the region toolbar's mode in force for the next shell).
    ParameterInfo::releaseInstance();
    YkSystemTrayIcon::release();
}

void TestWindowWalk::everyWindow_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<int>("row");
    const QList<Row> lstRows = rows();
    for (const char *pszSkin : {"dark", "light"}) {
        for (int i = 0; i < lstRows.size(); ++i)
            QTest::newRow(qPrintable(QString("%1: %2").arg(pszSkin, lstRows.at(i).strName))) << pszSkin << i;
    }
}

// The program's start: the home window sized to its contents, placed and
// shown, its default mode applied.
void TestWindowWalk::showShell()
{
    m_pShell = std::make_unique<MainWindowBase>(nullptr);
    m_pShell->adjustSize();
    m_pShell->loadDefaultWindowPos(0, 0, true);
    m_pShell->show();
    m_pShell->initDefaultMode();
    m_pShell->startDefaultPreset();
}

void TestWindowWalk::everyWindow()
{
    QFETCH(QString, skin);
    QFETCH(int, row);
    const Row entry = rows().at(row);
    m_strSkin = skin;
    // The rows of a skin follow each other: the skin is applied once (each
    // time costs a re-polish of every widget, up to a second).
    if (YkResourceMgr::instance()->currentSkin() != skin)
        QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    if (entry.prepare)
        entry.prepare();
    showShell();
    // Generous: on a loaded machine the first map can take seconds.
    QVERIFY(QTest::qWaitForWindowExposed(m_pShell.get(), 20000));

    m_pScript = std::make_unique<UiScript>();
    UiScript *pScript = m_pScript.get();
    for (int i = 0; i < entry.lstSteps.size(); ++i) {
        const QString strStep = entry.lstSteps.at(i);
        const QString strWhat = strStep.section(':', 0, 0);
        const QString strArgument = strStep.section(':', 1);
        auto pSeen = std::make_shared<bool>(false);
        pScript->add(strStep, [this, strWhat, strArgument, entry, pSeen]() {
            // Where the window it must open over was last seen.
            if (QWidget *pOver = entry.strOver.isEmpty() ? nullptr : findWindow(entry.strOver))
                m_rcOver = shownRect(pOver);
            if (strWhat == "click" || strWhat == "arrow") {
                QWidget *pTarget = nullptr;
                for (const QString &strName : strArgument.split('|')) {
                    if (!pTarget)
                        pTarget = findShown(strName);
                }
                if (!pTarget || !isSettled(pTarget->window()))
                    return false;
                const QPoint at = strWhat == "arrow" ? menuArrow(pTarget) : pTarget->rect().center();
                return xdoClick(serverPoint(pTarget, at));
            }
            if (strWhat == "right" || strWhat == "drag" || strWhat == "link") {
                QWidget *pTarget = findShown(strArgument);
                if (!pTarget || !isSettled(pTarget->window()))
                    return false;
                // A list's menu is for its row: the history fills its list
                // after it is shown.
                if (strWhat == "right")
                    return hasRow(pTarget) && xdoRightClick(targetPoint(pTarget));
                return strWhat == "drag" ? dragTowardsMiddle(pTarget) : xdoClick(linkPoint(pTarget));
            }
            if (strWhat == "modal") {
                QWidget *pModal = QApplication::activeModalWidget();
                if (pModal && pModal->objectName() == strArgument)
                    *pSeen = true;
                return *pSeen && (!pModal || pModal->objectName() != strArgument);
            }
            if (strWhat == "selection" || strWhat == "scrolled" || strWhat == "menu picked")
                return engineReports(strWhat);
            if (strWhat == "entry")
                return clickEntry(strArgument);
            if (strWhat == "shown")
                return findShown(strArgument) != nullptr;
            if (strWhat == "hidden")
                return findHiddenInShown(strArgument) != nullptr;
            if (strWhat == "phone") {
                // The receiver is made: the phone connects and sends its
                // first picture, as the engine reports it.
                CMirrorRecorderCallback *pCallback = FakeEngine::instance().callbacks().mirror;
                if (!pCallback)
                    return false;
                FakeEngine::fireOnThread([pCallback] {
                    pCallback->OnConnected();
                    pCallback->OnVideoSizeChanged(1080, 2340);
                });
                return true;
            }
            if (strWhat == "tasks")
                return sendTasks();
            if (strWhat == "enabled") {
                QWidget *pWidget = findShown(strArgument);
                return pWidget && pWidget->isEnabled();
            }
            if (strWhat == "first start") {
                // As the start-up does it, from the event loop (it runs its
                // own loop until chosen).
                QTimer::singleShot(0, m_pShell.get(), [this]() {
                    DlgSkinChoose chooser(m_pShell.get());
                    m_pShell->connectSkinChooser(&chooser);
                    chooser.exec();
                });
                return true;
            }
            return strWhat == "key" && xdoKeys(strArgument.split(' '));
        });
    }
    // The window has come and keeps its place for a moment.
    pScript->add("the window " + entry.strWindow + " shows", [this, entry]() {
        QWidget *pWindow = findWindow(entry.strWindow);
        if (!pWindow || !isExposed(pWindow) || !isSettled(pWindow))
            return false;
        // As the screen shows it: a change just made (a new text, a style
        // set on a label) is laid out before it is painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        checkWindow(pWindow, entry);
        addDrag(pWindow, entry);
        addTyping(pWindow, entry);
        return true;
    });
    pScript->add("the window closes", [entry]() {
        // A modal window over it goes first, as the user must close it first.
        QWidget *pWindow = findWindow(entry.strWindow);
        QWidget *pModal = QApplication::activeModalWidget();
        if (pModal && pModal != pWindow) {
            pModal->close();
            return false;
        }
        if (!pWindow)
            return true;
        if (auto *pDialog = qobject_cast<QDialog *>(pWindow))
            pDialog->reject();
        else if (!qobject_cast<MainWindowBase *>(pWindow))
            pWindow->close();
        return true;
    });
    // A modal window it opened from (a help over its wizard) goes too: its
    // loop holds the walk until it ends.
    pScript->add("the windows it came from close", []() { return !UiScript::closeModalWindow(); });
    pScript->setOnFailure([this]() {
        QStringList lstShown;
        for (QWidget *pWindow : shownWindows())
            lstShown << QString("%1#%2").arg(pWindow->metaObject()->className(), pWindow->objectName());
        m_strShownAtFailure = "; shown: " + lstShown.join(", ");
        // Said at once: a window whose loop does not end would hide it.
        qWarning("the walk stopped: %s%s", qPrintable(m_pScript->failure()), qPrintable(m_strShownAtFailure));
    });
    pScript->start();
    // Asked each time events have been handled, not every 50 ms as QTRY
    // does: the row ends as soon as its last step is done.
    QVERIFY2(QTest::qWaitFor([pScript]() { return pScript->isDone(); }, 30000), "the walk did not end in 30 s");
    QVERIFY2(pScript->failure().isEmpty(), qPrintable(pScript->failure() + m_strShownAtFailure));

    // The kinds that fail for a known reason each on their own, then all
    // the others together.
    QStringList lstOthers;
    for (const char *pszKind : kKinds) {
        const QStringList lstProblems = m_problems.value(pszKind);
        const QString strProblems = QString("%1: %2").arg(pszKind, lstProblems.join("; "));
        const QStringList lstKnown = entry.lstKnown.filter(QRegularExpression(QString("^%1=").arg(pszKind)));
        if (lstKnown.isEmpty()) {
            if (!lstProblems.isEmpty())
                lstOthers << strProblems;
            continue;
        }
        QEXPECT_FAIL("", qPrintable(lstKnown.first().section('=', 1)), Continue);
        QVERIFY2(lstProblems.isEmpty(), qPrintable(strProblems));
    }
    QVERIFY2(lstOthers.isEmpty(), qPrintable(lstOthers.join("\n")));
}

// The checks that look at the window as it opened.
void TestWindowWalk::checkWindow(QWidget *pWindow, const Row &row)
{
    m_problems[kWorkArea] << outsideWorkArea(pWindow);
    m_problems[kPlacement] << whereOpened(pWindow, row);
    const QImage shot = pWindow->grab().toImage();
    m_problems[kText] << cutOrOverlappedText(pWindow) << textOverViews(pWindow) << cutListRows(pWindow)
                       << elidedText(pWindow);
    m_problems[kContrast] << lowContrastText(pWindow, shot);
    if (auto *pMenu = qobject_cast<QMenu *>(pWindow))
        m_problems[kContrast] << lowContrastEntries(pMenu, shot);
    m_problems[kSkinColours] << unsetSkinColours(pWindow);
    m_problems[kControls] << unzoomedIndicators(pWindow) << faintTicks(pWindow, shot)
                           << blankButtons(pWindow, shot);
    if (m_strSkin == "dark")
        m_problems[kControls] << systemButtonsOnDarkSkin(pWindow, shot);
    if (row.extra)
        m_problems[kControls] << row.extra(pWindow, shot);
    QString strName = row.strName;
    strName.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    saveShot(pWindow, QString("walk_%1_%2_zoom%3").arg(m_strSkin, strName).arg(YkResourceMgr::getZoomDPI()));
}

QStringList TestWindowWalk::whereOpened(QWidget *pWindow, const Row &row) const
{
    if (row.strOver.isEmpty())
        return {};
    const QRect rcShown = shownRect(pWindow);
    if (m_rcOver.contains(rcShown.center()))
        return {};
    return {QString("opened at %1, not over %2 at %3").arg(rectText(rcShown), row.strOver, rectText(m_rcOver))};
}

// Each editable field: clicked, its text chosen with Ctrl+A, then typed
// into; it must show what was typed.
void TestWindowWalk::addTyping(QWidget *pWindow, const Row &row)
{
    for (QWidget *pField : editableFields(pWindow)) {
        if (row.lstNoTyping.contains(pField->objectName()))
            continue;
        QPointer<QWidget> pGuard(pField);
        const QString strName = describe(pField);
        auto pTyping = std::make_shared<Typing>();
        m_pScript->addNext("click into " + strName, [pGuard]() {
            if (!pGuard)
                return true;
            QWidget *pTarget = pGuard;
            if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pTarget))
                pTarget = pSpin->findChild<QLineEdit *>();
            // Near the left end, where a time field's first section is.
            return xdoClick(serverPoint(pTarget, QPoint(qMin(8, pTarget->width() / 4), pTarget->height() / 2)));
        });
        m_pScript->addNext("type into " + strName, [this, pGuard, pTyping, strName]() {
            if (!pGuard)
                return true;
            QCoreApplication::processEvents();
            if (!qobject_cast<QDateTimeEdit *>(pGuard.data()))
                xdoKeys({"ctrl+a"});
            *pTyping = typingFor(pGuard);
            xdoType(pTyping->strKeys);
            return true;
        });
        auto pClock = std::make_shared<QElapsedTimer>();
        m_pScript->addNext("read " + strName, [this, pGuard, pTyping, pClock, strName]() {
            if (!pGuard)
                return true;
            if (!pClock->isValid())
                pClock->start();
            if (pTyping->shown())
                return true;
            if (pClock->elapsed() < 1500)
                return false;
            m_problems[kTyping] << QString("%1 shows \"%2\" after \"%3\" was typed")
                                       .arg(strName, fieldText(pGuard), pTyping->strKeys);
            return true;
        });
    }
}

// A widget that leaves a press to the window under it: plain frames and
// labels whose text cannot be selected (a widget class of the program's own
// may take the mouse, so it does not count).
bool isBareSurface(const QWidget *pWidget)
{
    const QString strClass = pWidget->metaObject()->className();
    if (auto *pLabel = qobject_cast<const QLabel *>(pWidget))
        return strClass == "QLabel" && !(pLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
    return strClass == "QWidget" || strClass == "QFrame" || strClass == "QStackedWidget";
}

// The spot of the part nearest its middle where a press reaches only bare
// surfaces on its way up to the part; a null point when there is none.
QPoint bareSpot(QWidget *pPart)
{
    const QPoint middle = pPart->rect().center();
    const int nStep = 4;
    QPoint best;
    int nBest = -1;
    for (int y = nStep / 2; y < pPart->height(); y += nStep) {
        for (int x = nStep / 2; x < pPart->width(); x += nStep) {
            const int nDistance = (QPoint(x, y) - middle).manhattanLength();
            if (nBest >= 0 && nDistance >= nBest)
                continue;
            bool bBare = true;
            for (QWidget *pAt = pPart->childAt(x, y); pAt && pAt != pPart && bBare; pAt = pAt->parentWidget())
                bBare = isBareSurface(pAt);
            if (bBare) {
                best = QPoint(x, y);
                nBest = nDistance;
            }
        }
    }
    return nBest < 0 ? QPoint() : best;
}

// The title bar a window of the program draws for itself, shown; null
// when it has none.
QWidget *TestWindowWalk::ownTitleBar(QWidget *pWindow)
{
    for (QWidget *pPart : pWindow->findChildren<QWidget *>()) {
        const bool bTitleBar = pPart->inherits("YkFrameTitleBar") || pPart->inherits("YkWinTitleBar");
        if (bTitleBar && pPart->window() == pWindow && pPart->isVisible())
            return pPart;
    }
    return nullptr;
}

// A drag of the window by its part moves it as far as the pointer went,
// towards the middle of the work area (no edge stops it).
void TestWindowWalk::addDrag(QWidget *pWindow, const Row &row)
{
    // Every window the program frames itself is dragged: by the title bar
    // it draws, or by the part its row names (a menu or drop-down list is
    // not a window to move).
    const Qt::WindowType type = pWindow->windowType();
    const bool bOwnFrame = pWindow->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup
        && type != Qt::ToolTip;
    QString strBy = row.strDragBy;
    if (strBy.isEmpty() && bOwnFrame && ownTitleBar(pWindow))
        strBy = kOwnTitleBar;
    if (strBy.isEmpty()) {
        if (bOwnFrame)
            m_problems[kDragging] << "a window without a title bar that the walk does not drag";
        return;
    }
    QPointer<QWidget> pGuard(pWindow);
    auto pBefore = std::make_shared<QRect>();
    auto pDistance = std::make_shared<QPoint>();
    auto pGrab = std::make_shared<QPoint>();
    m_pScript->addNext("drag by " + strBy, [this, pGuard, strBy, pBefore, pDistance, pGrab]() {
        // Not while a modal window over it (one it opened) still takes the
        // input: the press would not reach it.
        QWidget *pModal = QApplication::activeModalWidget();
        if (pGuard && pModal && pModal != pGuard)
            return false;
        // The window's own part, shown (a dialog it owns may hold a part of
        // the same name).
        QWidget *pHandle = strBy == kOwnTitleBar && pGuard ? ownTitleBar(pGuard) : nullptr;
        for (QWidget *pPart : pGuard && !pHandle ? pGuard->findChildren<QWidget *>(strBy) : QList<QWidget *>()) {
            if (!pHandle && pPart->window() == pGuard && pPart->isVisible())
                pHandle = pPart;
        }
        const QPoint spot = pHandle ? bareSpot(pHandle) : QPoint();
        if (spot.isNull()) {
            m_problems[kDragging] << "no bare spot of a part " + strBy + " to drag by";
            return true;
        }
        // A user takes a window once it stands still: what it does itself
        // after it is shown (a late centring, a fit to the screen) is done
        // by then, on a busy machine too. The stillness seen while the
        // window opened counts.
        constexpr qint64 kStillMs = 300;
        if (stillFor(pGuard, pBefore.get()) < kStillMs)
            return false;
        // Panels are held on the recorded display, which can be narrower than
        // the screen Qt reports: the middle is that display's where it lies.
        QRect rcArea = QGuiApplication::screenAt(pBefore->center())->availableGeometry();
        if (s_rcRecordedWork.contains(pBefore->center()))
            rcArea &= s_rcRecordedWork;
        *pDistance = QPoint(pBefore->center().x() < rcArea.center().x() ? 90 : -90,
            pBefore->center().y() < rcArea.center().y() ? 60 : -60);
        *pGrab = serverPoint(pHandle, spot);
        drag(*pGrab, *pGrab + *pDistance);
        return true;
    });
    auto pClock = std::make_shared<QElapsedTimer>();
    m_pScript->addNext("moved by the drag", [this, pGuard, pBefore, pDistance, pClock, strBy]() {
        if (!pGuard)
            return true;
        if (!pClock->isValid())
            pClock->start();
        const QPoint moved = shownRect(pGuard).topLeft() - pBefore->topLeft();
        if (moved == *pDistance)
            return true;
        if (pClock->elapsed() < 1500)
            return false;
        m_problems[kDragging] << QString("dragged by %1 for %2,%3, moved by %4,%5")
                                     .arg(strBy)
                                     .arg(pDistance->x())
                                     .arg(pDistance->y())
                                     .arg(moved.x())
                                     .arg(moved.y());
        return true;
    });
    if (row.bHeldOnScreen)
        addDragPastCorner(pGuard, pGrab, pDistance);
}

// Taken where the first drag left it and dragged to the screen's top-left
// corner (further than the window can go under the top panel), the window
// stops at the corner of the work area.
void TestWindowWalk::addDragPastCorner(
    const QPointer<QWidget> &pGuard, std::shared_ptr<QPoint> pGrab, std::shared_ptr<QPoint> pDistance)
{
    m_pScript->addNext("drag to the screen's corner", [pGuard, pGrab, pDistance]() {
        if (pGuard && !pGrab->isNull())
            drag(*pGrab + *pDistance, QPoint(0, 0));
        return true;
    });
    auto pClock = std::make_shared<QElapsedTimer>();
    m_pScript->addNext("stopped at the work area's corner", [this, pGuard, pGrab, pClock]() {
        if (!pGuard || pGrab->isNull())
            return true;
        if (!pClock->isValid())
            pClock->start();
        const QRect rcArea = QGuiApplication::screenAt(QPoint(0, 0))->availableGeometry();
        const QRect rcShown = shownRect(pGuard);
        if (rcShown.topLeft() == rcArea.topLeft())
            return true;
        if (pClock->elapsed() < 1500)
            return false;
        m_problems[kDragging] << QString("dragged to the screen's corner, shown at %1 in the work area %2")
                                     .arg(rectText(rcShown), rectText(rcArea));
        return true;
    });
}

QTEST_MAIN(TestWindowWalk)
#include "tst_WindowWalk.moc"
