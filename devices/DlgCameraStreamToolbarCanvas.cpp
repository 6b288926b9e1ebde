// The webcam recorder toolbar: drawing on the live camera picture. The
// drawing toolbar of the Edit page chooses what to draw; the camera's canvas,
// lent by the webcam manager while drawing is on, draws it; its events come
// back into the drawing toolbar.

#include "devices/DlgCameraStreamToolbar.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/YkMessageBox.h"
#include "devices/CameraDrawTools.h"
#include "devices/CameraHost.h"
#include "devices/CameraManager.h"
#include "engine/EngineColor.h"
#include "engine/EngineObjects.h"
#include "engine/EngineString.h"
#include "uikit/DlgWarningRemind.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>
#include <QToolButton>

namespace {

// These ids share one numbering with the value startCanvs carries and the one CCanvas::SetTool
// takes, so changing one here alone would break the special cases below. 0 stands for no tool.
constexpr int kShapeNumber = 8;
constexpr int kShapeText = 9;
constexpr int kShapePicture = 15;
// The "Don't remind me" prompt before a canvas is cleared.
constexpr int kRemindCanvasClear = 8;

} // namespace

void DlgCameraStreamToolbar::connectDrawing()
{
    if (!m_pDrawTools)
        return;
    QFrame *pTools = m_pDrawTools->frame();
    // The tools frame is held as a plain QFrame, so its signals are looked up by text at run time.
    // The spelling must match letter for letter; a mismatch still compiles and merely leaves the
    // button dead.
    connect(pTools, SIGNAL(startCanvs(int)), this, SLOT(onStartCanvas(int)));
    connect(pTools, SIGNAL(stopCanvs(bool)), this, SLOT(onStopCanvas(bool)));
    connect(pTools, SIGNAL(redo()), this, SLOT(onRedo()));
    connect(pTools, SIGNAL(undo()), this, SLOT(onUndo()));
    connect(pTools, SIGNAL(clear()), this, SLOT(onClear()));
    connect(pTools, SIGNAL(delShape()), this, SLOT(onDelShape()));
    connect(pTools, SIGNAL(sgChangeDrawPicture()), this, SLOT(onChangeDrawPicture()));
    connect(pTools, SIGNAL(textEditChanged(bool)), this, SLOT(onTextEditChanged(bool)));
    // Blur, spotlight and magnifier are not offered on the webcam.
    m_pDrawTools->setBlurVisible(false);
    m_pDrawTools->setFocusVisible(false);
    m_pDrawTools->setZoomVisible(false);

    CameraManager *pCamera = CameraManager::instance();
    // Queued delivery runs the slot from the event loop, after the emitting canvas call has
    // returned. By then the canvas may already have been given back, so these slots must cope with
    // a null m_pCanvas.
    connect(pCamera, &CameraManager::screenCavasEvent, this, &DlgCameraStreamToolbar::onCanvasEvent,
        Qt::QueuedConnection);
    connect(pCamera, &CameraManager::numberChanged, this, &DlgCameraStreamToolbar::onNumberChanged,
        Qt::QueuedConnection);
    connect(pCamera, &CameraManager::shapeSelected, this, &DlgCameraStreamToolbar::onShapeSelected,
        Qt::QueuedConnection);
    connect(pCamera, &CameraManager::textEditChanged, this, &DlgCameraStreamToolbar::onTextEditChanged,
        Qt::QueuedConnection);
    // Not queued, unlike the others: when emitted on this thread, the pointer is dropped before
    // the emitter carries on.
    connect(pCamera, &CameraManager::sgEndCanvas, this, &DlgCameraStreamToolbar::onEndCanvas);
    if (QObject *pRecorder = CameraHost::instance()->recorder()) {
        connect(pRecorder, SIGNAL(screenCavasEvent(bool, bool)), this, SLOT(onCanvasEvent(bool, bool)),
            Qt::QueuedConnection);
        connect(pRecorder, SIGNAL(numberChanged(int)), this, SLOT(onNumberChanged(int)), Qt::QueuedConnection);
        connect(pRecorder, SIGNAL(shapeSelected(CCanvasShapeObject *)), this,
            SLOT(onShapeSelected(CCanvasShapeObject *)), Qt::QueuedConnection);
        connect(pRecorder, SIGNAL(textEditChanged(bool)), this, SLOT(onTextEditChanged(bool)),
            Qt::QueuedConnection);
    }
}

bool DlgCameraStreamToolbar::isCanvasEdited() const
{
    return m_pDrawTools && m_pDrawTools->isCanvasEdited();
}

void DlgCameraStreamToolbar::resetDrawing()
{
    if (m_pDrawTools)
        m_pDrawTools->resetTool();
    onStopCanvas(false);
}

// The canvas is borrowed, not owned, and openCanvas may yield null, so callers test m_pCanvas
// again afterwards.
void DlgCameraStreamToolbar::initCanvas()
{
    m_pCanvas = CameraManager::instance()->openCanvas();
    if (m_pCanvas)
        m_pCanvas->SetFontName(EngineString<kScFontNameLen>(QApplication::font().family()).data());
}

void DlgCameraStreamToolbar::onStartCanvas(int nShape)
{
    if (nShape == 0 || !m_pDrawTools)
        return;
    if (!m_pCanvas)
        initCanvas();
    if (!m_pCanvas)
        return;
    m_nCanvasShape = nShape;
    // SetPenSize below carries two meanings: the font height in pixels when the toolbar is on text
    // (9), the pen width otherwise.
    const int nSize
        = m_pDrawTools->getShape() == kShapeText ? m_pDrawTools->getFontPixelSize() : m_pDrawTools->getPenSize();
    if (nShape == kShapeNumber) {
        // The toolbar gives the start value minus one already.
        m_pCanvas->SetStartNumber(m_pDrawTools->getStartNumber());
        m_pCanvas->SetTool(kShapeNumber);
        // A number has two colours, the fill behind it and the digits; the other shapes derive
        // both from the single toolbar colour.
        m_pCanvas->SetFillColor(engineColor(m_pDrawTools->getNumberBackColor()));
        m_pCanvas->SetColor(engineColor(m_pDrawTools->getNumberFontColor()));
    } else {
        const QColor color = m_pDrawTools->getColor();
        QColor fill = color;
        // Text has no background.
        if (nShape == kShapeText)
            fill.setAlpha(0);
        m_pCanvas->SetTool(nShape);
        m_pCanvas->SetColor(engineColor(color));
        m_pCanvas->SetFillColor(engineColor(fill));
    }
    m_pCanvas->SetPenSize(nSize);
    if (nShape == kShapePicture)
        loadPicture();
    m_bCanvasStarted = true;
    raise();
    // Activation waits for the event loop, after the current click has been handled. With this as
    // context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(1, this, [this] { activateWindow(); });
}

// Needs both the canvas and the tools to exist. A failed load only warns: the picture tool stays
// chosen, and picking another picture tries again through onChangeDrawPicture.
void DlgCameraStreamToolbar::loadPicture()
{
    if (m_pCanvas->SetImage(EngineString<kScFilePathLen>(m_pDrawTools->getPicturePath()).data()) != 0)
        YkMessageBox::warning(this, YkProductInfo::instance()->productName(QString()),
            tr("Failed to load the image. Please check whether the image is standard."), QMessageBox::Ok);
}

void DlgCameraStreamToolbar::onStopCanvas(bool)
{
    // The two halves are independent: undo, redo or clear can borrow a canvas with no tool
    // started, and onEndCanvas can take the canvas away while a tool is. A second call in a row
    // does nothing.
    if (m_bCanvasStarted) {
        if (m_pCanvas)
            m_pCanvas->SetTool(0);
        m_nCanvasShape = 0;
        m_bCanvasStarted = false;
    }
    if (m_pCanvas) {
        // The content must be read before the canvas goes back. The stored flag later tells
        // clearCanvas whether a drawing remains that is worth reopening the canvas for.
        if (m_pDrawTools)
            m_pDrawTools->setCanvasEdited(m_pCanvas->HasContent());
        CameraManager::instance()->closeCanvas();
        m_pCanvas = nullptr;
    }
}

void DlgCameraStreamToolbar::onChangeDrawPicture()
{
    if (m_pCanvas && m_nCanvasShape == kShapePicture)
        loadPicture();
}

bool DlgCameraStreamToolbar::clearCanvas(bool bSilent)
{
    // With no canvas and no recorded drawing there is nothing to lose, so this succeeds without a
    // prompt. A canvas borrowed here stays open until onStopCanvas.
    if (!m_pCanvas) {
        if (!isCanvasEdited())
            return true;
        initCanvas();
    }
    if (m_pCanvas) {
        const bool bNoRemind
            = YkSettings::instance()->applicationParam(QStringLiteral("Remind/CanvasClear"), false).toBool();
        if (!bSilent && !bNoRemind) {
            DlgWarningRemind remind(this, kRemindCanvasClear);
            remind.adjuestDlgSizeAndShow(this);
            // Only result 1 confirms; closing the prompt any other way leaves the drawing
            // untouched.
            if (remind.exec() != 1)
                return false;
        }
        m_pCanvas->FinishEdit();
        m_pCanvas->Clear();
    }
    if (m_pDrawTools)
        m_pDrawTools->setCanvasEdited(false);
    return true;
}

void DlgCameraStreamToolbar::onClear()
{
    clearCanvas(false);
}

void DlgCameraStreamToolbar::onUndo()
{
    // The flag keeps the last reported state after the canvas is given back, which lets undo
    // reopen the canvas when there is a step to take and avoids borrowing it when there is none.
    if (!m_bUndoEnabled)
        return;
    if (!m_pCanvas)
        initCanvas();
    if (m_pCanvas && !m_bTextEditOpen && m_bUndoEnabled)
        m_pCanvas->Undo();
}

void DlgCameraStreamToolbar::onRedo()
{
    if (!m_bRedoEnabled)
        return;
    if (!m_pCanvas)
        initCanvas();
    if (m_pCanvas && !m_bTextEditOpen && m_bRedoEnabled)
        m_pCanvas->Redo();
}

void DlgCameraStreamToolbar::onDelShape()
{
    // The stored shape serves only as a sign that something is selected; the canvas deletes its
    // own selection. Unlike undo, this never borrows a canvas.
    if (!m_bTextEditOpen && m_pCanvas && m_pSelectedShape)
        m_pCanvas->DeleteSelectedShape();
}

void DlgCameraStreamToolbar::onCanvasEvent(bool bUndoEnabled, bool bRedoEnabled)
{
    m_bUndoEnabled = bUndoEnabled;
    m_bRedoEnabled = bRedoEnabled;
    // An event arriving after the canvas was returned reports no content, whatever the two flags
    // say.
    const bool bContent = m_pCanvas && m_pCanvas->HasContent();
    if (m_pDrawTools)
        m_pDrawTools->setUndoRedoEnabled(bUndoEnabled, bRedoEnabled, bContent);
}

void DlgCameraStreamToolbar::onNumberChanged(int)
{
    // The number passed in is ignored; the toolbar advances its own count, which onStartCanvas
    // hands over when the number tool is next chosen.
    if (m_pDrawTools)
        m_pDrawTools->incrementNumber();
}

void DlgCameraStreamToolbar::onShapeSelected(CCanvasShapeObject *pShape)
{
    m_pSelectedShape = pShape;
    if (m_pDrawTools)
        m_pDrawTools->setSelectedShape(pShape);
}

void DlgCameraStreamToolbar::onTextEditChanged(bool bOpen)
{
    // Set before the early return below, so undo, redo and delete are blocked during typing even
    // when the window flag already matches.
    m_bTextEditOpen = bOpen;
    // Above the camera picture while a text box is typed into.
    const Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == bOpen)
        return;
    // setWindowFlags hides the window and may move it, so place and visibility are saved first. A
    // toolbar hidden to the tray stays hidden.
    const QRect rc = geometry();
    const bool bShown = isVisible();
    setWindowFlags(bOpen ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint);
    setGeometry(rc);
    if (bShown)
        show();
}

void DlgCameraStreamToolbar::onEndCanvas()
{
    // The tool state is left as it is; the next onStopCanvas resets it, skipping the canvas calls
    // because the pointer is null.
    m_pCanvas = nullptr;
}
