/*
 * Lets the user pick a window and a crop in it, with the engine showing that window inside the
 * dialog. A window comes from initSelectWindow(), a click in the chooser or a catch by dragging,
 * and each way leads through showSelectWindow() to creatWindowCrop(), which replaces the engine's
 * crop object. The engine answers through one WindowCallback, whose queued signals update the
 * crop, the scroll area and the page shown. The crop object is given up before a catch starts and
 * when the dialog ends, while the chosen window and rectangle remain readable.
 */
#include "recording/windows/DlgLockApplication.h"

#include "ui_DlgLockApplication.h"

#include "recording/core/WindowCallback.h"
#include "recording/windows/WindowText.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "os/WindowSystem.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/UiKitZoom.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QScrollBar>
#include <QTimer>

namespace {
const char *const kTag = "DlgLockApplication";
// Least width and height of the rectangle that getSelectWindowRECT() hands out.
const int kMinSide = 64;
const int kHelpPictureSide = 48;
} // namespace

DlgLockApplication::DlgLockApplication(QWidget *parent)
    : ZRDialogBase(parent,
        Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
            | Qt::WindowMaximizeButtonHint,
        true)
    , m_pUi(new Ui::DlgLockApplication)
    , m_pCallback(new WindowCallback)
{
    m_pUi->setupUi(this);
    // The form is laid out at 100 %; its text grows with the display zoom.
    UiKitZoom::zoomForm(this);
    resize(YkResourceMgr::zoomedPixels(size()));
    // Drawn at the zoomed size rather than enlarged, so it stays sharp.
    QImageReader picture(YkResourceMgr::instance()->resourcesPath() + "/images/home/window.svg");
    picture.setScaledSize(YkResourceMgr::zoomedPixels(QSize(kHelpPictureSide, kHelpPictureSide)));
    m_pUi->labLockWindowIcon->setPixmap(QPixmap::fromImage(picture.read()));
    // Stays disabled until initSelectWindow(), a catch or a click in the chooser supplies a
    // window.
    m_pUi->btnOK->setEnabled(false);
    connect(m_pUi->btnOK, &QToolButton::clicked, this, &DlgLockApplication::onBtnOKClicked);
    connect(m_pUi->btnCancel, &QToolButton::clicked, this, &DlgLockApplication::close);
    connect(m_pUi->btnShowList, &QToolButton::clicked, this, &DlgLockApplication::onChangeShowList);
    m_pUi->btnShowList->setText(tr("Hide List"));
    for (QObject *pWatched : std::initializer_list<QObject *>{m_pUi->btnDragToSelect, m_pUi->btnDragToSelect2,
             m_pUi->frmWindowInfo, m_pUi->scrollArea, m_pUi->wdgWindow})
        pWatched->installEventFilter(this);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    // Queued, so the slots run from the event loop after the callback has returned;
    // OnWindowDestroy() can then release the crop object without doing so in the middle of the
    // engine's call.
    const auto queued = Qt::QueuedConnection;
    connect(m_pCallback, &WindowCallback::WidowSelChanged, this, &DlgLockApplication::OnWidowSelChanged, queued);
    connect(m_pCallback, &WindowCallback::WidowSelComplete, this, &DlgLockApplication::onSelectionComplete, queued);
    connect(m_pCallback, &WindowCallback::WindowCropChanged, this, &DlgLockApplication::OnWindowCropChanged, queued);
    connect(m_pCallback, &WindowCallback::WindowResize, this, &DlgLockApplication::OnWindowScrollRange, queued);
    connect(m_pCallback, &WindowCallback::WindowDestroy, this, &DlgLockApplication::OnWindowDestroy, queued);
    connect(m_pCallback, &WindowCallback::WindowMinimized, this, &DlgLockApplication::OnWindowMinimized, queued);
    connect(m_pCallback, &WindowCallback::WindowRestored, this, &DlgLockApplication::OnWindowRestored, queued);
    connect(m_pCallback, &WindowCallback::sgScrollTop, this, &DlgLockApplication::OnScrollTop, queued);
    connect(m_pCallback, &WindowCallback::sgScrollBottom, this, &DlgLockApplication::OnScrollBottom, queued);
    connect(m_pCallback, &WindowCallback::sgScrollTo, this, &DlgLockApplication::OnScrollTo, queued);
    connect(m_pUi->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &DlgLockApplication::verScrollValueChanged);
    connect(m_pUi->scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        &DlgLockApplication::horScrollValueChanged);
    m_pUi->stackedWidget->setCurrentWidget(m_pUi->pageHelp);
    m_pUi->frmSelectWindow->setHost(this);
    // The dialog is hidden and shown again around each catch; with this off, the tiles loaded at
    // the first showing are kept instead of being filled anew.
    m_pUi->frmSelectWindow->setReloadOnShow(false);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgLockApplication::~DlgLockApplication()
{
    // The engine would otherwise report the catch to the callback deleted here.
    if (m_bCatching)
        scCancelWindowSelection();
    // The crop object was given the callback's interface, so it must go before the callback does.
    // Left to the member's own destructor, it would be released too late.
    releaseWindowCrop();
    delete m_pCallback;
    delete m_pUi;
}

void DlgLockApplication::setColorCropBackground(const QColor &color)
{
    m_colorCropBackground = color;
    // The engine takes the colour without reference to a crop object, so it can be set before one
    // exists. An invalid colour is stored but not passed on.
    if (color.isValid())
        scSetWindowCropBackgroundColor(ScColor(color.rgba()));
}

void DlgLockApplication::initSelectWindow(ScWindow window, const ScRect &crop)
{
    m_hSelected = window;
    m_rcCrop = crop;
    m_pUi->btnOK->setEnabled(window != 0);
    m_pUi->frmSelectWindow->setSelectedWindow(window);
    // m_hSelected is read when the timer fires, so a window chosen within the 100 ms wins over the
    // one given here. The crop passed in is kept, as the last argument is false.
    QTimer::singleShot(100, this, [this] { showSelectWindow(m_hSelected, true, false); });
    // Clicks in the chooser reach the dialog only after this call, so it is needed even when there
    // is no window to start with. The unique connection keeps a second call from handling each
    // click twice.
    connect(m_pUi->frmSelectWindow, &FrmGameSelect::selectWindow, this, &DlgLockApplication::onWindowSelect,
        Qt::UniqueConnection);
}

ScRect DlgLockApplication::getSelectWindowRECT() const
{
    // Widens a small crop to the right and downwards, leaving left and top in place: 100 to 130
    // becomes 100 to 164. m_rcCrop itself is not changed, so cropRect() still gives the smaller
    // one.
    ScRect rc = m_rcCrop;
    if (rc.right - rc.left < kMinSide)
        rc.right = rc.left + kMinSide;
    if (rc.bottom - rc.top < kMinSide)
        rc.bottom = rc.top + kMinSide;
    return rc;
}

// The flags are used in three ways. The first showing passes true, false and keeps the crop it was
// given; a click in the chooser passes true, true and starts with the whole window; a finished
// catch passes false, false and takes the caught rectangle as the crop.
void DlgLockApplication::showSelectWindow(ScWindow window, bool bEngineRect, bool bReCrop)
{
    Log(kTag, 1, "showSelectWindow  m_hwndSelected= 0x%llx", (unsigned long long)m_hSelected);
    if (!window)
        return;
    // Restored when minimised, brought up either way.
    WindowSystem::instance()->activate(WId(window));
    m_pUi->stackedWidget->setCurrentWidget(m_pUi->pageCrop);
    ScRect rc;
    if (bEngineRect) {
        rc = scGetWindowRect(window);
        Log(kTag, 1, "showSelectWindow  rc:%dx%d-%dx%d", rc.left, rc.top, rc.right, rc.bottom);
    } else {
        rc = m_rcCatcher;
        m_rcCrop = m_rcCatcher;
        Log(kTag, 1, "showSelectWindow  m_rcWindowCrop:%dx%d-%dx%d", rc.left, rc.top, rc.right, rc.bottom);
    }
    creatWindowCrop(window, rc, bReCrop);
}

// The scroll area's contents in screen coordinates, less the bars now showing. Contents of 800 x
// 600 at (100, 50) with a vertical bar 16 wide give left 100, top 50, right 884, bottom 650.
ScRect DlgLockApplication::viewRect() const
{
    const QScrollArea *pArea = m_pUi->scrollArea;
    const QRect rcContent = pArea->contentsRect();
    const QPoint ptGlobal = pArea->mapToGlobal(rcContent.topLeft());
    const int nBarWidth = pArea->verticalScrollBar()->isVisible() ? pArea->verticalScrollBar()->width() : 0;
    const int nBarHeight = pArea->horizontalScrollBar()->isVisible() ? pArea->horizontalScrollBar()->height() : 0;
    return ScRect{ptGlobal.x(), ptGlobal.y(), ptGlobal.x() + rcContent.width() - nBarWidth,
        ptGlobal.y() + rcContent.height() - nBarHeight};
}

void DlgLockApplication::creatWindowCrop(ScWindow hw, ScRect rcCrop, bool bReCrop)
{
    m_hCropWindow = hw;
    // A crop counts from the window's own corner, so only the size of the rectangle matters here:
    // 300, 200, 1100, 800 becomes 0, 0, 800, 600.
    if (bReCrop)
        m_rcCrop = ScRect{0, 0, rcCrop.right - rcCrop.left, rcCrop.bottom - rcCrop.top};
    const ScRect rcView = viewRect();
    // Releases the old object before the new one is made, so that two never share this dialog and
    // its callback.
    m_windowCrop = nullptr;
    m_windowCrop = scCreateWindowCrop(ScWindow(winId()), &rcView, m_pCallback->cropInterface(), hw, m_rcCrop);
    // The scrolled widget reaches to the crop's right and bottom edges until OnWindowScrollRange()
    // brings a size from the engine. Negative edges count as 0, since a widget cannot have a
    // negative size.
    m_pUi->wdgWindow->setFixedSize(qMax(0, m_rcCrop.right), qMax(0, m_rcCrop.bottom));
    // Kept, so that updateInfo() can shorten the title afresh at each resize without asking the
    // engine again.
    m_strWindowTitle = WindowText::engineTitle(hw);
    updateInfo();
}

void DlgLockApplication::updateInfo()
{
    if (m_strWindowTitle.isEmpty())
        return;
    const QLabel *pInfo = m_pUi->labInfo;
    // Holds back room for the size that follows the title: at a zoom of 1.5, a frame 600 wide
    // leaves 300 for the title.
    const int nWidth = int(m_pUi->frmWindowInfo->width() - 200 * WindowText::zoom(false));
    const QString strTitle = pInfo->fontMetrics().elidedText(m_strWindowTitle, Qt::ElideRight, nWidth);
    m_pUi->labInfo->setText(QStringLiteral("%1 / %2 * %3")
                                .arg(strTitle)
                                .arg(m_rcCrop.right - m_rcCrop.left)
                                .arg(m_rcCrop.bottom - m_rcCrop.top));
}

void DlgLockApplication::updateViewRect()
{
    if (!m_windowCrop)
        return;
    const ScRect rcView = viewRect();
    m_windowCrop->SetViewRect(&rcView);
}

void DlgLockApplication::OnWidowSelChanged(ScWindow hwnd, QRect rcWindow)
{
    Log(kTag, 1, "OnWidowSelChanged  hwnd= 0x%llx", (unsigned long long)hwnd);
    WindowSystem *pWindows = WindowSystem::instance();
    // The signal was queued, so the window may have closed or been hidden since; the previous
    // choice then stands.
    if (!pWindows->isWindow(WId(hwnd)) || !pWindows->isVisible(WId(hwnd)))
        return;
    WindowText::logWindow(kTag, "OnWidowSelChanged", hwnd, pWindows->windowTitle(WId(hwnd)).left(259));
    Log(kTag, 1, "OnWidowSelChanged success");
    m_hSelected = hwnd;
    // Only remembered while the user is still dragging; onSelectionComplete() turns the last one
    // into the crop.
    m_rcCatcher = WindowCallback::toScRect(rcWindow);
    m_pUi->btnOK->setEnabled(true);
}

void DlgLockApplication::onSelectionComplete()
{
    m_bCatching = false;
    emit showMainwindow();
    show();
    // Disabling a button clears its pressed state, which could remain from the press that began
    // the catch if the release went to another window.
    m_pUi->btnDragToSelect->setEnabled(false);
    m_pUi->btnDragToSelect->setEnabled(true);
    // The delay lets the event loop deal with the showing first, since creatWindowCrop() measures
    // where the scroll area lies on the screen.
    QTimer::singleShot(10, this, [this] {
        if (!m_hSelected)
            return;
        showSelectWindow(m_hSelected, false, false);
        // This marks the window in the chooser without emitting selectWindow, so the caught crop
        // is not replaced by the whole window.
        m_pUi->frmSelectWindow->setCurrentWindow(m_hSelected);
    });
}

void DlgLockApplication::onWindowSelect(WindowsInfo hw)
{
    m_hSelected = hw.hWnd;
    m_pUi->btnOK->setEnabled(m_hSelected != 0);
    showSelectWindow(m_hSelected, true, true);
}

// Gives the scrolled widget the engine's size and then fits the dialog around it, centred on the
// work area and at most nine tenths of it each way.
void DlgLockApplication::OnWindowScrollRange(int Width, int Height)
{
    QScrollArea *pArea = m_pUi->scrollArea;
    m_pUi->wdgWindow->setFixedSize(Width, Height);
    pArea->verticalScrollBar()->setValue(0);
    pArea->horizontalScrollBar()->setValue(0);
    // A maximised dialog keeps its size; the scroll bars cover the rest.
    if (isMaximized())
        return;
    const QMargins margins = pArea->contentsMargins();
    const int dw = Width - pArea->width() + margins.left() + margins.right();
    const int dh = Height - pArea->height() + margins.top() + margins.bottom();
    const QRect rcWork = DeviceManager::instance()->getCurDisplayWorkRect();
    const int nMaxW = 9 * rcWork.width() / 10, nMaxH = 9 * rcWork.height() / 10;
    // On a 1920 x 1080 work area the limits are 1728 and 972. A dialog 1000 wide whose area lacks
    // 1000 pixels would want 2000 and gets 1728, so the area grows by 728.
    const int nWantW = width() + dw <= nMaxW ? width() + dw : nMaxW;
    const int nWantH = height() + dh <= nMaxH ? height() + dh : nMaxH;
    QSize szArea(pArea->width() + (nWantW - width()), pArea->height() + (nWantH - height()));
    QRect rcDialog(0, 0, nWantW, nWantH);
    rcDialog.moveCenter(rcWork.center());
    setGeometry(rcDialog);
    // The dialog may refuse the wanted size, for instance because of its minimum; the area takes
    // up the difference.
    szArea += QSize(width() - nWantW, height() - nWantH);
    // Sized first with room for both bars, so that contents which fit need none, then set to the
    // wanted size from the event loop. Bars left from the former size would otherwise take up
    // space and call for each other.
    pArea->resize(szArea + QSize(pArea->verticalScrollBar()->width(), pArea->horizontalScrollBar()->height()));
    QTimer::singleShot(1, this, [pArea, szArea] { pArea->resize(szArea); });
}

void DlgLockApplication::OnWindowCropChanged(QRect rcCrop)
{
    WindowSystem *pWindows = WindowSystem::instance();
    if (!pWindows->isWindow(WId(m_hCropWindow)) || !pWindows->isVisible(WId(m_hCropWindow)))
        return;
    m_rcCrop = WindowCallback::toScRect(rcCrop);
    updateInfo();
}

void DlgLockApplication::OnWindowDestroy()
{
    releaseWindowCrop();
    m_pUi->stackedWidget->setCurrentWidget(m_pUi->pageHelp);
}

void DlgLockApplication::OnWindowMinimized() { }

void DlgLockApplication::OnWindowRestored() { }

// Scroll requests from the engine only move the bars, whose valueChanged then calls ScrollTo(). A
// bar already at the value emits nothing, which ends the exchange.
void DlgLockApplication::OnScrollTop()
{
    m_pUi->scrollArea->verticalScrollBar()->setValue(0);
}

void DlgLockApplication::OnScrollBottom()
{
    QScrollBar *pBar = m_pUi->scrollArea->verticalScrollBar();
    pBar->setValue(pBar->maximum());
}

void DlgLockApplication::OnScrollTo(int left, int top)
{
    m_pUi->scrollArea->verticalScrollBar()->setValue(top);
    m_pUi->scrollArea->horizontalScrollBar()->setValue(left);
}

void DlgLockApplication::verScrollValueChanged(int value)
{
    // ScrollTo() takes both offsets, so the one that did not change is read from its bar.
    if (m_windowCrop)
        m_windowCrop->ScrollTo(m_pUi->scrollArea->horizontalScrollBar()->value(), value);
}

void DlgLockApplication::horScrollValueChanged(int value)
{
    if (m_windowCrop)
        m_windowCrop->ScrollTo(value, m_pUi->scrollArea->verticalScrollBar()->value());
}

void DlgLockApplication::onChangeShowList()
{
    const bool bWasVisible = m_pUi->frmSelectWindow->isVisible();
    m_pUi->frmSelectWindow->setVisible(!bWasVisible);
    m_pUi->btnShowList->setText(bWasVisible ? tr("Show List") : tr("Hide List"));
}

// May be called with nothing to release: a click on OK comes here from onBtnOKClicked() and again
// from accept().
void DlgLockApplication::releaseWindowCrop()
{
    m_windowCrop = nullptr;
}

void DlgLockApplication::onBtnOKClicked()
{
    releaseWindowCrop();
    accept();
}

void DlgLockApplication::accept()
{
    // m_rcCrop and m_hSelected outlive the crop object, so the caller can still read the result
    // afterwards.
    releaseWindowCrop();
    ZRDialogBase::accept();
}

void DlgLockApplication::reject()
{
    releaseWindowCrop();
    ZRDialogBase::reject();
}

bool DlgLockApplication::eventFilter(QObject *watched, QEvent *event)
{
    const bool bCatcher = watched == m_pUi->btnDragToSelect || watched == m_pUi->btnDragToSelect2;
    // Starts on the press, not on a click, because the user keeps the button down while dragging
    // to the window.
    if (bCatcher && event->type() == QEvent::MouseButtonPress) {
        // This dialog and the main window get out of the way before the catch begins, so that they
        // do not cover the windows to choose from.
        hide();
        emit hideMainwindow();
        releaseWindowCrop();
        // While this is set the destructor cancels the catch; onSelectionComplete() clears it.
        m_bCatching = true;
        scStartWindowSelection(m_pCallback->selectionInterface());
    } else if (watched == m_pUi->frmWindowInfo && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // These events can come while the layout is still changing, so the measuring is put off
        // until they have been handled.
        QTimer::singleShot(1, this, &DlgLockApplication::updateInfo);
    } else if ((watched == m_pUi->scrollArea || watched == m_pUi->wdgWindow)
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        QTimer::singleShot(10, this, &DlgLockApplication::updateViewRect);
    }
    return ZRDialogBase::eventFilter(watched, event);
}

int DlgLockApplication::stackBottom() const
{
    const QWidget *pStack = m_pUi->stackedWidget;
    return pStack->mapTo(this, QPoint(0, pStack->height())).y();
}

void DlgLockApplication::showEvent(QShowEvent *event)
{
    ZRDialogBase::showEvent(event);
    m_pUi->frmSelectWindow->showTilePage(stackBottom());
    if (m_windowCrop)
        m_windowCrop->Show(true);
}

void DlgLockApplication::hideEvent(QHideEvent *event)
{
    // The crop object is told to hide and, in showEvent(), to show along with the dialog.
    if (m_windowCrop)
        m_windowCrop->Show(false);
    ZRDialogBase::hideEvent(event);
}

void DlgLockApplication::resizeEvent(QResizeEvent *event)
{
    ZRDialogBase::resizeEvent(event);
    emit SignalsTransfer::instance()->sgSelectWindowRectChanged(
        this, stackBottom(), m_pUi->frmSelectWindow->isVisible());
}

void DlgLockApplication::moveEvent(QMoveEvent *event)
{
    ZRDialogBase::moveEvent(event);
    // The view rectangle is in screen coordinates, so a move changes it although nothing in the
    // dialog is resized.
    updateViewRect();
}

void DlgLockApplication::closeEvent(QCloseEvent *event)
{
    releaseWindowCrop();
    ZRDialogBase::closeEvent(event);
    // btnCancel calls close() and so arrives here like the title bar's button; both end the dialog
    // as rejected.
    reject();
}

void DlgLockApplication::changeEvent(QEvent *event)
{
    ZRDialogBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_pUi->retranslateUi(this);
        // retranslateUi() puts back the form's own text, so the caption is chosen again by whether
        // the list is showing.
        m_pUi->btnShowList->setText(m_pUi->frmSelectWindow->isVisible() ? tr("Hide List") : tr("Show List"));
    }
}
