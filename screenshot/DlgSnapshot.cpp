#include "screenshot/DlgSnapshot.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "annotation/FrmCanvasMenu.h"
#include "annotation/GwColor.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"
#include "history/HistoryFileUtils.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/DesktopOpener.h"
#include "os/DesktopLinkRouter.h"
#include "os/PrivateFolder.h"
#include "screenshot/DlgLongShotPaint.h"
#include "screenshot/DlgTopForSnapShot.h"
#include "recording/core/ImageCaptureCallback.h"
#include "recording/core/MenushotCallback.h"
#include "recording/core/ScreenshotWholeCallback.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgWarningRemind.h"
#include "uikit/TopMostHintDlg.h"
#include "uikit/WindowDragger.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QUrl>
#include <QWindow>

#include <algorithm>

#include <unistd.h>

namespace {

struct FormatEntry
{
    const char *pszSuffix;
    int nFormat;
};

// Endings compared without regard to case and without a dot: a name typed
// as "shotxpng" still counts as PNG.
const FormatEntry kEndings[] = {
    {"jpeg", ImageFormat_Jpg},
    {"tiff", ImageFormat_Tiff},
    {"png", ImageFormat_Png},
    {"jpg", ImageFormat_Jpg},
    {"bmp", ImageFormat_Bmp},
    {"gif", ImageFormat_Gif},
};

const char *const kFilters[] = {"PNG (*.png)", "JPEG (*.jpg *.jpeg)", "BMP (*.bmp)", "GIF (*.gif)", "TIFF (*.tiff)"};

const int kSaveCloseMs = 10;
// The font, the shapes pop-up, the toolbar, the whole bar.
const int kPrepareBarSteps = 4;
// How long after the Save-as dialog closes, or a scrolling or menu shot
// ends, an Escape still counts as the one that ended it.
const int kLateEscapeMs = 600;

} // namespace

DlgSnapshot::DlgSnapshot(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName("DlgSnapshot");
    m_pHintTimer = new QTimer();
    m_pHintTimer->setTimerType(Qt::PreciseTimer);
    connectCaptures();
    connectShots();
}

// The bar is built when first needed: for a region shot, once the
// selection's first frame is on the screen (see startCapture).
void DlgSnapshot::ensureBar()
{
    if (m_pEdit)
        return;
    buildForm();
    // The flags before the polish: a later change of them polishes the
    // whole bar a second time.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    ensurePolished();
    // Undo and its neighbours start off: they look it in either skin.
    for (QToolButton *pButton : findChildren<QToolButton *>())
        GwColor::fadeWhenDisabled(pButton);
    connectBar();
    for (QToolButton *pButton : {m_pBtnCopy, m_pBtnSave, m_pBtnClose, m_pBtnLongShot, m_pBtnPin, m_pBtnFull})
        pButton->installEventFilter(this);
    // A screenshot has no magnifier nor whiteboard; blur and airbrush need
    // the faster drawing path.
    const bool bHighPerformance = scIsHighPerformanceMode() != 0;
    m_pEdit->setZoomVisible(false);
    m_pEdit->setWhiteboardVisible(false);
    m_pEdit->setBlurVisible(bHighPerformance);
    m_pEdit->setAirbrushVisible(bHighPerformance);
    m_pBtnLongShot->setVisible(bHighPerformance);
    postCreateDerivedDialog(false, false, nullptr);
    // A bar without a title: moved out of the way by the space between its
    // buttons.
    new WindowDragger(this, WindowDragger::keptOnScreen);
}

DlgSnapshot::~DlgSnapshot()
{
    clearOwner();
    releaseCapture();
    Log("DlgSnapshot", 2, "~DlgSnapshot");
    destroyTops();
    delete m_pImageCallback;
    delete m_pScrollCallback;
    delete m_pMenuCallback;
    delete m_pPreview;
    delete m_pHint;
    delete m_pHintTimer;
}

void DlgSnapshot::buildForm()
{
    resize(105, 44);
    setWindowTitle(QString());
    auto *pOuter = new QVBoxLayout(this);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto *pClient = new QFrame(this);
    pClient->setObjectName("ykDialogExClient");
    pOuter->addWidget(pClient);
    auto *pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setSpacing(0);
    pClientLayout->setContentsMargins(0, 0, 0, 0);
    m_pBar = new QFrame(pClient);
    m_pBar->setObjectName("frmTransparentBg");
    pClientLayout->addWidget(m_pBar);
    auto *pRow = new QHBoxLayout(m_pBar);
    pRow->setSpacing(6);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pEdit = new GwColor(m_pBar);
    m_pEdit->setObjectName("frmEdit");
    pRow->addWidget(m_pEdit);
    auto *pAction = new QFrame(m_pBar);
    pAction->setObjectName("frmAction");
    pRow->addWidget(pAction);
    auto *pGrid = new QGridLayout(pAction);
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    auto addButton = [pAction, pGrid](const char *pszName, const QString &strTip, int nRow, int nColumn) {
        auto *pButton = new QToolButton(pAction);
        pButton->setObjectName(pszName);
        pButton->setToolTip(strTip);
        pButton->setFocusPolicy(Qt::NoFocus);
        pGrid->addWidget(pButton, nRow, nColumn);
        return pButton;
    };
    m_pBtnCopy = addButton("btnCopy", tr("Copy"), 0, 0);
    m_pBtnSave = addButton("btnSaveToDisc", tr("Save"), 0, 1);
    m_pBtnClose = addButton("btnClose", tr("Close"), 0, 2);
    m_pBtnLongShot = addButton("btnLongShot", tr("Scrolling Window"), 1, 0);
    m_pBtnPin = addButton("btnPainToScreen", tr("Pin to screen"), 1, 1);
    m_pBtnFull = addButton("btnFull", tr("Full screen"), 1, 2);
}

void DlgSnapshot::connectBar()
{
    connect(m_pBtnClose, &QToolButton::clicked, this, &DlgSnapshot::quitSnapshot);
    connect(m_pBtnSave, &QToolButton::clicked, this, &DlgSnapshot::onSave);
    connect(m_pBtnCopy, &QToolButton::clicked, this, &DlgSnapshot::onCopy);
    connect(m_pBtnFull, &QToolButton::clicked, this, &DlgSnapshot::onFullScreen);
    connect(m_pBtnPin, &QToolButton::clicked, this, &DlgSnapshot::onPaintToScreen);
    connect(m_pBtnLongShot, &QToolButton::clicked, this, &DlgSnapshot::onLongSnap);
    connect(m_pEdit, &GwColor::startCanvs, this, &DlgSnapshot::onStartCanvas);
    connect(m_pEdit, &GwColor::stopCanvs, this, &DlgSnapshot::onStopCanvas);
    connect(m_pEdit, &GwColor::undo, this, &DlgSnapshot::onUndo);
    connect(m_pEdit, &GwColor::redo, this, &DlgSnapshot::onRedo);
    connect(m_pEdit, &GwColor::clear, this, &DlgSnapshot::onClear);
    connect(m_pEdit, &GwColor::delShape, this, &DlgSnapshot::onDeleteShape);
    connect(m_pEdit, &GwColor::blurChanged, this, &DlgSnapshot::onBlurChanged);
    connect(m_pEdit, &GwColor::sgChangeDrawPicture, this, &DlgSnapshot::onChangeDrawPicture);
    connect(m_pEdit, &GwColor::openMSpaint, this, &DlgSnapshot::onOpenMSpaint);
}

void DlgSnapshot::connectCaptures()
{
    connect(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent, this, &DlgSnapshot::onHotkeyPressEvent,
        Qt::QueuedConnection);
    m_pImageCallback = new ImageCaptureCallback(nullptr);
    const auto queued = Qt::QueuedConnection;
    connect(m_pImageCallback, &ImageCaptureCallback::Close, this, &DlgSnapshot::quitSnapshot, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::BeginResize, this, &QWidget::hide, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::EndResize, this, &DlgSnapshot::onEndResize, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::ScreenSelChanged, this, &DlgSnapshot::onScreenSelChanged, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::ScreenSelComplete, this,
        [this](int nIndex, QRect rc) { onScreenSelComplete(nIndex, rc); }, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::CanvasEvent, this, &DlgSnapshot::onCanvasEvent, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::NumberChanged, this, &DlgSnapshot::onNumberChanged, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::ShapeActive, this, &DlgSnapshot::onShapeActive, queued);
    connect(m_pImageCallback, &ImageCaptureCallback::textEditChanged, this, &DlgSnapshot::OnTextEditChanged, queued);
}

void DlgSnapshot::prepareAhead(const std::function<void(bool)> &fnDone, const std::function<bool()> &fnQuiet)
{
    QTimer::singleShot(0, qApp, [fnDone, fnQuiet] {
        scPrepareImageCapture();
        prepareBar(0, fnDone, fnQuiet);
    });
}

// The first bar of a process also pays for what is made once: the first run
// of its code, the font's engine, the icons' engine (most of its first
// build). Its pieces built and dropped while the program is idle, one a
// turn, pay that without holding the program for the whole at once; the
// first press then builds its bar as fast as any later one. Once a tool is
// up the rest is of no use.
void DlgSnapshot::prepareBar(int nStep, const std::function<void(bool)> &fnDone, const std::function<bool()> &fnQuiet)
{
    if (fnQuiet && !fnQuiet()) {
        if (fnDone)
            fnDone(false);
        return;
    }
    const auto tools = qApp->topLevelWidgets();
    const bool bToolUp = std::any_of(tools.begin(), tools.end(), [](QWidget *pWidget) {
        return qobject_cast<DlgSnapshot *>(pWidget);
    });
    if (bToolUp || nStep >= kPrepareBarSteps) {
        if (fnDone)
            fnDone(true);
        return;
    }
    if (nStep == 0) {
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Select a tool to start to draw!"));
    } else if (nStep == 1) {
        // Its icons come from the skin, drawn by the icon engine.
        FrmCanvasMenu shapes;
        shapes.ensurePolished();
        for (QPushButton *pButton : shapes.findChildren<QPushButton *>())
            pButton->icon().pixmap(pButton->iconSize());
    } else if (nStep == 2) {
        GwColor toolbar;
    } else {
        DlgSnapshot tool;
        tool.ensureBar();
    }
    QTimer::singleShot(0, qApp, [nStep, fnDone, fnQuiet] { prepareBar(nStep + 1, fnDone, fnQuiet); });
}

GwColor *DlgSnapshot::toolbar()
{
    ensureBar();
    return m_pEdit;
}

// ---- Starting and ending ----

void DlgSnapshot::startCapture()
{
    m_pImageCapture = scCreateImageCapture(m_pImageCallback->engineInterface());
    if (!m_pImageCapture) {
        closeAndRelease();
        return;
    }
    if (CCanvas *pCanvas = canvas()) {
        char16_t family[kScFontNameLen] = {};
        toEngineString(RecordHost::instance()->defaultFontFamily(), family);
        pCanvas->SetFontName(family);
    }
    buildBarAfterFirstFrame();
}

// What the user waits for at the key is the selection over the frozen
// screens; the bar shows only once a selection is complete. Built in front
// of the selection, the bar held its first frame back, by some 25 ms at
// each press on two busy processors and by several hundred at a process's
// first press before anything was made ready: it is built once that frame
// has been painted instead, or at once when the selection is no window of
// this process to watch.
void DlgSnapshot::buildBarAfterFirstFrame()
{
    QWidget *pOverlay = m_pEdit ? nullptr : QWidget::find(WId(m_pImageCapture->GetWindowHandle()));
    if (!pOverlay) {
        ensureBar();
        return;
    }
    m_pOverlay = pOverlay;
    pOverlay->installEventFilter(this);
}

void DlgSnapshot::stopWatchingOverlay()
{
    if (m_pOverlay)
        m_pOverlay->removeEventFilter(this);
    m_pOverlay = nullptr;
}

void DlgSnapshot::startLongCapture()
{
    ensureBar();
    m_bLongMode = true;
    startCapture();
}

void DlgSnapshot::setCustomRectMode()
{
    ensureBar();
    m_bCustomRect = true;
    m_pBtnCopy->setEnabled(false);
    m_pBtnPin->setEnabled(false);
    disconnect(m_pBtnSave, &QToolButton::clicked, this, &DlgSnapshot::onSave);
    connect(m_pBtnSave, &QToolButton::clicked, this, &DlgSnapshot::onQuickSave);
}

void DlgSnapshot::releaseCapture()
{
    stopWatchingOverlay();
    m_pImageCapture.reset();
    m_pScrollCapture.reset();
    m_pMenuCapture.reset();
}

bool DlgSnapshot::holdsCapture() const
{
    return m_pImageCapture || m_pScrollCapture || m_pMenuCapture;
}

void DlgSnapshot::closeAndRelease()
{
    releaseCapture();
    reject();
}

void DlgSnapshot::quitSnapshot()
{
    // The Save-as dialog works on the capture: it stays until that returns.
    if (!m_bOutsideSaveAs)
        return;
    if (m_pImageCapture) {
        clearOwner();
        m_pImageCapture.reset();
    }
    m_pScrollCapture.reset();
    m_pMenuCapture.reset();
    if (m_pEdit)
        m_pEdit->closeZoom();
    reject();
}

// ---- The selection ----

void DlgSnapshot::onEndResize()
{
    // The area's picture is taken at once in that mode: no bar. Nor before
    // a selection is complete, nor once the picture has left the selection
    // for a scrolling shot (the engine ends that drag after the completion):
    // the bar comes back with the shot's preview.
    if (m_bCustomRect || m_nSelDisplay < 0 || !m_pImageCapture)
        return;
    ensureBar();
    show();
    takeOwnerAndRaise();
}

// The engine reports the selection in the coordinates of its display; the
// bar lives in the desktop's. A changed selection stays on the display it
// was completed on.
QRect DlgSnapshot::toDesktop(int nDisplay, const QRect &rc)
{
    const QPoint ptOrigin = DeviceQueries::instance()->getDisplayTopLeft(nDisplay);
    return QRect(QPoint(rc.left() + ptOrigin.x(), rc.top() + ptOrigin.y()),
        QPoint(rc.right() + ptOrigin.x(), rc.bottom() + ptOrigin.y()));
}

QRect DlgSnapshot::selectionDisplay() const
{
    const int nDisplay = std::max(0, m_nSelDisplay);
    return QRect(DeviceQueries::instance()->getDisplayTopLeft(nDisplay),
        DeviceQueries::instance()->getDisplaySizeRect(nDisplay).size());
}

void DlgSnapshot::onScreenSelChanged(const QRect &rc)
{
    if (m_nSelDisplay < 0)
        return;
    placeActionBar(toDesktop(m_nSelDisplay, rc));
}

void DlgSnapshot::onScreenSelComplete(int nDisplayIndex, QRect rc)
{
    m_nSelDisplay = nDisplayIndex;
    if (m_bLongMode) {
        onLongSnap();
        return;
    }
    showActionBar(toDesktop(nDisplayIndex, rc));
}

void DlgSnapshot::showActionBar(const QRect &rc)
{
    ensureBar();
    if (m_bCustomRect) {
        emit m_pBtnSave->clicked(true);
        return;
    }
    // Sized and placed before it is mapped: mapped at its layout's smaller
    // first size and grown at once, the bar jumped again when the window
    // manager reported that first size late, under a click on its tools.
    placeActionBar(rc);
    show();
    m_pEdit->setZoomHostWindow(winId());
    takeOwnerAndRaise();
    placeActionBar(rc);
}

// rc carries the engine's exclusive right and bottom in right() and bottom().
void DlgSnapshot::placeActionBar(const QRect &rc)
{
    ensureBar();
    m_rcPlaced = rc;
    m_bToolChosen = false;
    adjustSize();
    const int nWidth = width(), nHeight = height();
    // The display of the selection, also when it is not the one recorded:
    // the bar stays on it.
    const QRect display = selectionDisplay();
    if (rc.bottom() + nHeight < display.top() + display.height()) {
        move(rc.right() - nWidth, rc.bottom());
        return;
    }
    const int nTop = rc.top() - nHeight;
    move(rc.right() - nWidth, std::max(nTop, display.top()));
}

// The bar belongs to the selection overlay: it stays above it and goes
// with it.
void DlgSnapshot::takeOwnerAndRaise()
{
    if (!m_pImageCapture)
        return;
    const ScWindow overlay = m_pImageCapture->GetWindowHandle();
    QWindow *pWindow = windowHandle();
    if (overlay && pWindow && !pWindow->transientParent()) {
        if (QWindow *pOverlay = QWindow::fromWinId(WId(overlay))) {
            static_cast<QObject *>(pOverlay)->setParent(this);
            pWindow->setTransientParent(pOverlay);
        }
    }
    raise();
}

void DlgSnapshot::clearOwner()
{
    if (QWindow *pWindow = windowHandle())
        pWindow->setTransientParent(nullptr);
}

void DlgSnapshot::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    YkDialogBase::showEvent(event);
    takeOwnerAndRaise();
}

// X11 lets a window manager move the bar anywhere: it is brought back
// inside the screens after the move.
void DlgSnapshot::moveEvent(QMoveEvent *event)
{
    YkDialogBase::moveEvent(event);
    QScreen *pScreen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!pScreen || !isVisible())
        return;
    const QRect area = pScreen->availableVirtualGeometry();
    const QRect rc = frameGeometry();
    int x = rc.x(), y = rc.y();
    if (x <= area.left())
        x = area.left();
    else if (x + rc.width() >= area.right())
        x = area.right() - rc.width();
    if (y <= area.top())
        y = area.top();
    else if (y + rc.height() >= area.bottom())
        y = area.bottom() - rc.height();
    if (QPoint(x, y) != rc.topLeft())
        move(x, y);
}

// The toolbar settles its size once shown: the bar keeps its place beside
// the selection. Once a tool has been chosen, a tool's options widen or
// narrow the bar: it keeps its left edge then, as a window does, so that the
// tools do not move from under the pointer between one click and the next.
void DlgSnapshot::resizeEvent(QResizeEvent *event)
{
    YkDialogBase::resizeEvent(event);
    if (m_rcPlaced.isNull() || !isVisible())
        return;
    const QRect rc = m_rcPlaced;
    QTimer::singleShot(0, this, [this, rc] {
        if (m_rcPlaced != rc)
            return;
        if (m_bToolChosen)
            keepOnDisplay();
        else
            placeActionBar(rc);
    });
}

// A bar grown past the display's right edge comes back just inside it.
void DlgSnapshot::keepOnDisplay()
{
    const QRect display = selectionDisplay();
    const QRect rc = frameGeometry();
    const int nRight = display.left() + display.width();
    if (rc.x() + rc.width() > nRight)
        move(std::max(display.left(), nRight - rc.width()), y());
}

bool DlgSnapshot::eventFilter(QObject *watched, QEvent *event)
{
    // The selection's first paint: the bar once that frame has gone out.
    if (watched == m_pOverlay) {
        if (event->type() == QEvent::Paint) {
            stopWatchingOverlay();
            QTimer::singleShot(0, this, &DlgSnapshot::ensureBar);
        }
        return false;
    }
    if (event->type() == QEvent::Enter) {
        if (auto *pButton = qobject_cast<QToolButton *>(watched))
            QToolTip::showText(QCursor::pos(), pButton->toolTip(), this);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        return true;
    }
    return YkDialogBase::eventFilter(watched, event);
}

// ---- Drawing ----

CCanvas *DlgSnapshot::canvas() const
{
    return m_pImageCapture ? m_pImageCapture->GetCanvas() : nullptr;
}

void DlgSnapshot::onStartCanvas(int nShape)
{
    m_bToolChosen = true;
    CCanvas *pCanvas = canvas();
    if (!pCanvas || nShape == 0)
        return;
    m_nCurrentShape = nShape;
    const int nSize = m_pEdit->getShape() == CanvasShape_Text ? m_pEdit->getFontPixelSize() : m_pEdit->getPenSize();
    if (nShape != CanvasShape_Number) {
        const QColor color = m_pEdit->getColor();
        QColor fill = color;
        if (nShape == CanvasShape_Text)
            fill.setAlpha(0);
        pCanvas->SetTool(nShape);
        pCanvas->SetColor(engineColor(color));
        pCanvas->SetFillColor(engineColor(fill));
    } else {
        pCanvas->SetStartNumber(m_pEdit->getStartNumber());
        pCanvas->SetTool(CanvasShape_Number);
        pCanvas->SetFillColor(engineColor(m_pEdit->getNumberBackColor()));
        pCanvas->SetColor(engineColor(m_pEdit->getNumberFontColor()));
    }
    pCanvas->SetPenSize(nSize);
    if (nShape == CanvasShape_Image)
        applyPicture();
}

void DlgSnapshot::applyPicture()
{
    char16_t path[kScFilePathLen] = {};
    toEngineString(m_pEdit->getPicturePath(), path);
    if (canvas()->SetImage(path) != 0)
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Failed to load the image. Please check whether the image is standard."));
}

void DlgSnapshot::onChangeDrawPicture()
{
    if (canvas() && m_nCurrentShape == CanvasShape_Image)
        applyPicture();
}

void DlgSnapshot::onStopCanvas()
{
    m_bToolChosen = true;
    if (CCanvas *pCanvas = canvas())
        pCanvas->SetTool(0);
}

void DlgSnapshot::onUndo()
{
    CCanvas *pCanvas = canvas();
    if (pCanvas && !m_bTextEditing)
        pCanvas->Undo();
}

void DlgSnapshot::onRedo()
{
    CCanvas *pCanvas = canvas();
    if (pCanvas && !m_bTextEditing)
        pCanvas->Redo();
}

void DlgSnapshot::onDeleteShape()
{
    CCanvas *pCanvas = canvas();
    if (pCanvas && !m_bTextEditing && m_pSelectedShape)
        pCanvas->DeleteSelectedShape();
}

void DlgSnapshot::onClear()
{
    CCanvas *pCanvas = canvas();
    if (!pCanvas)
        return;
    if (!YkSettings::instance()->applicationParam("Remind/CanvasClear", false).toBool()) {
        DlgWarningRemind remind(this, 8);
        remind.adjuestDlgSizeAndShow(this);
        if (remind.exec() != QDialog::Accepted)
            return;
    }
    pCanvas = canvas();
    if (!pCanvas)
        return;
    pCanvas->Clear();
    pCanvas->FinishEdit();
}

void DlgSnapshot::onBlurChanged(int nValue)
{
    if (m_pImageCapture)
        m_pImageCapture->SetBlurLevel(nValue);
}

void DlgSnapshot::onCanvasEvent(bool bUndo, bool bRedo)
{
    ensureBar();
    CCanvas *pCanvas = canvas();
    m_pEdit->setUndoRedoEnabled(bUndo, bRedo, pCanvas && pCanvas->HasContent());
}

void DlgSnapshot::onNumberChanged(int)
{
    ensureBar();
    m_pEdit->incrementNumber();
}

void DlgSnapshot::onShapeActive(CCanvasShapeObject *pShape)
{
    ensureBar();
    m_pSelectedShape = pShape;
    m_pEdit->setSelectedShape(pShape);
}

void DlgSnapshot::OnTextEditChanged(bool bEditing)
{
    m_bTextEditing = bEditing;
}

void DlgSnapshot::onHotkeyPressEvent(int nIndex)
{
    CCanvas *pCanvas = canvas();
    switch (nIndex) {
    case HotKeyRevoke:
        if (pCanvas && !m_bTextEditing)
            pCanvas->Undo();
        break;
    case HotKeyRedo:
        if (pCanvas && !m_bTextEditing)
            pCanvas->Redo();
        break;
    case HotKeyDelShape:
        if (pCanvas && !m_bTextEditing && m_pSelectedShape)
            pCanvas->DeleteSelectedShape();
        break;
    case HotKeyESC:
        // The global Escape also comes when it closes a dialog of the tool
        // (Save as, a message): the tool and its drawing stay then.
        if (QApplication::activeModalWidget() || (m_sinceSaveAs.isValid() && m_sinceSaveAs.elapsed() < kLateEscapeMs))
            break;
        // While a scrolling or menu shot runs, Escape is the engine's: it
        // completes the shot, which then shows its picture or says why none
        // came. The same key may reach the tool only after that picture.
        if (shotRunning() || (m_sinceShotDone.isValid() && m_sinceShotDone.elapsed() < kLateEscapeMs))
            break;
        quitSnapshot();
        break;
    default:
        break;
    }
}

// ---- Actions on the picture ----

void DlgSnapshot::onCopy()
{
    if (m_pImageCapture)
        m_pImageCapture->CopyToClipboard();
    else if (m_pScrollCapture)
        m_pScrollCapture->CopyToClipboard();
    else if (m_pMenuCapture)
        m_pMenuCapture->CopyToClipboard();
    clearOwner();
    releaseCapture();
    reject();
}

void DlgSnapshot::onFullScreen()
{
    if (m_pImageCapture)
        m_pImageCapture->SelectFullScreen();
}

void DlgSnapshot::onPaintToScreen()
{
    // The picture passes through a file of the user's own that goes once it
    // is read: nothing of it is left behind.
    QTemporaryDir dirPicture;
    const QString strPath = dirPicture.filePath("paintToScreen.png");
    if (dirPicture.isValid() && holdsCapture() && saveThroughCapture(ImageFormat_Png, strPath) == 0) {
        const QImage image(strPath);
        QFile::remove(strPath);
        if (!image.isNull())
            emit paintToScreen(image);
    }
    clearOwner();
    releaseCapture();
    reject();
}

void DlgSnapshot::onOpenMSpaint()
{
    onSave();
    if (m_strSavedPath.isEmpty())
        return;
    if (DesktopOpener::instance()->openPath(QDir::toNativeSeparators(m_strSavedPath)))
        return;
    Log("DlgSnapshot", 1, "no program opened the screenshot");
    if (QFileInfo::exists(m_strSavedPath))
        DesktopLinkRouter::tellNoProgram(QUrl::fromLocalFile(QFileInfo(m_strSavedPath).absoluteFilePath()));
}

// ---- Saving ----

QString DlgSnapshot::defaultName(const QDateTime &time, const QString &strExtension)
{
    return QString("Snapshot_%1.%2").arg(time.toString("yyMMddhhmmss"), strExtension);
}

int DlgSnapshot::formatOfPath(const QString &strPath)
{
    for (const FormatEntry &entry : kEndings) {
        if (strPath.endsWith(QLatin1String(entry.pszSuffix), Qt::CaseInsensitive))
            return entry.nFormat;
    }
    return -1;
}

int DlgSnapshot::saveThroughCapture(int nFormat, const QString &strPath)
{
    char16_t path[kScFilePathLen] = {};
    toEngineString(strPath, path);
    Log("DlgSnapshot", 1, "wcPath %s", qPrintable(strPath));
    if (m_pImageCapture)
        return m_pImageCapture->SaveImage(nFormat, path);
    if (m_pScrollCapture)
        return m_pScrollCapture->SaveImage(nFormat, path);
    return m_pMenuCapture ? m_pMenuCapture->SaveImage(nFormat, path) : -1;
}

QString DlgSnapshot::chooseSavePath(const QString &strDefault, int nFormat)
{
    const QString strFilters = tr("PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp);;GIF (*.gif);;TIFF "
                                  "(*.tiff);;Images (*.png *.jpeg *.bmp *.gif *.tiff)");
    QString strSelected = tr(kFilters[qBound(0, nFormat, 4)]);
    m_bOutsideSaveAs = false;
    const QString strPath
        = QFileDialog::getSaveFileName(this, tr("Save as..."), strDefault, strFilters, &strSelected);
    m_bOutsideSaveAs = true;
    m_sinceSaveAs.start();
    return strPath;
}

void DlgSnapshot::onSave()
{
    if (CCanvas *pCanvas = canvas())
        pCanvas->FinishEdit();
    QString strExtension;
    const int nConfigured = ParameterInfo::instance()->getImageFormat(strExtension);
    QString strFolder = RecordHost::instance()->screenshotsFolder();
    QDir().mkpath(strFolder);
    const QString strDefault = strFolder + "/" + defaultName(QDateTime::currentDateTime(), strExtension);
    QString strPath = strDefault;
    if (sender() == m_pBtnSave) {
        strPath = chooseSavePath(strDefault, nConfigured);
        if (strPath.isEmpty())
            return;
    }
    strPath = YkFileUtils::makeOSLikePath(QDir::toNativeSeparators(strPath));
    if (!fitsEngineString(strPath, kScFilePathLen)) {
        // Cut to the engine's buffer it would name another file: nothing is
        // written or stored, the tool and its picture stay for a shorter one.
        Log("DlgSnapshot", 1, "path of %d characters refused (at most %d)", int(strPath.size()),
            int(kScFilePathLen - 1));
        RecordHost::instance()->warning(this, tr("The screenshot was not saved: its path would be longer than %1 "
                                                 "characters. Please choose a shorter name or a folder with a "
                                                 "shorter path.")
                                                  .arg(kScFilePathLen - 1));
        m_strSavedPath.clear();
        return;
    }
    const int nFormat = formatOfPath(strPath);
    RecordHost::instance()->setScreenshotsFolder(QFileInfo(strPath).path());
    if (nFormat < 0 || !holdsCapture())
        return;
    if (saveThroughCapture(nFormat, strPath) < 0) {
        // Nothing of the picture is lost: the tool and its capture stay for
        // another place or name.
        m_strSavedPath.clear();
        RecordHost::instance()->warning(this, tr("The screenshot could not be saved to \"%1\".").arg(strPath));
        return;
    }
    clearOwner();
    releaseCapture();
    recordHistory(strPath);
    m_strSavedPath = strPath;
    QTimer::singleShot(kSaveCloseMs, this, &DlgSnapshot::closeAndRelease);
}

void DlgSnapshot::recordHistory(const QString &strPath)
{
    const QSize size = QImageReader(strPath).size();
    const int nWidth = size.isValid() ? size.width() : 0;
    const int nHeight = size.isValid() ? size.height() : 0;
    HistoryFileUtils::add(strPath, 0, QString("%1*%2").arg(nWidth).arg(nHeight), QString(),
        RecordRules::historySizeText(QFileInfo(strPath).size()), QString());
}

// Only this user may enter the folder of the area picture: the shared
// temporary folder would let another user plant or read it.
QString DlgSnapshot::privateTempFolder()
{
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
        + QString("/%1-%2").arg(QCoreApplication::applicationName()).arg(getuid());
    return PrivateFolder::adopt(strFolder) ? strFolder : QString();
}

void DlgSnapshot::onQuickSave()
{
    if (!m_pImageCapture)
        return;
    const QString strFolder = privateTempFolder();
    const QString strPath = YkFileUtils::makeOSLikePath(strFolder + "/cussnapshot.png");
    const int nResult = strFolder.isEmpty() ? -1 : saveThroughCapture(ImageFormat_Png, strPath);
    clearOwner();
    releaseCapture();
    if (nResult != 0) {
        closeAndRelease();
        return;
    }
    emit cusSnapshotSave(strPath);
}
