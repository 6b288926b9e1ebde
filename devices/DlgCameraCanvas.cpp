/*
 * Shows a frameless tool window whose scroll area holds the surface for the camera picture, and
 * keeps its scroll bars in step with CameraManager. Scroll requests from the manager move the
 * bars, and bar moves by the user are reported back through setCanvasScroll(); m_bScrollingByCode
 * separates the two, so that one does not set off the other. When the window moves or changes
 * size, or the frame gets a new size, the manager is told to update its viewport, whose screen
 * area viewportRect() supplies.
 */
#include "devices/DlgCameraCanvas.h"

#include "devices/CameraManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFrame *plainFrame(QWidget *parent, const char *pszName)
{
    auto *pFrame = new QFrame(parent);
    pFrame->setObjectName(QLatin1String(pszName));
    pFrame->setFrameShape(QFrame::NoFrame);
    pFrame->setFrameShadow(QFrame::Plain);
    return pFrame;
}

// A layout constructed with a parent installs itself as that widget's layout, which is why the
// constructor can use layout() right after the first call.
template <class Layout> Layout *tightLayout(QWidget *parent, const char *pszName)
{
    auto *pLayout = new Layout(parent);
    pLayout->setObjectName(QLatin1String(pszName));
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

} // namespace

DlgCameraCanvas::DlgCameraCanvas(QWidget *parent)
    : ZRDialogBase(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, false)
{
    setObjectName(QStringLiteral("DlgCameraCanvas"));
    resize(400, 300);
    setWindowTitle(QString());
    tightLayout<QVBoxLayout>(this, "verticalLayout");
    m_pClient = plainFrame(this, "ykDialogExClient");
    layout()->addWidget(m_pClient);
    auto *pClientLayout = tightLayout<QVBoxLayout>(m_pClient, "verticalLayout_6");
    QFrame *pMain = plainFrame(m_pClient, "frmMainCon");
    pClientLayout->addWidget(pMain);
    auto *pMainLayout = tightLayout<QHBoxLayout>(pMain, "horizontalLayout_17");
    m_pScrollArea = new QScrollArea(pMain);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
    m_pRenderShow = new QWidget();
    m_pRenderShow->setObjectName(QStringLiteral("frmRenderShow"));
    m_pRenderShow->setGeometry(0, 0, 400, 300);
    m_pScrollArea->setWidget(m_pRenderShow);
    pMainLayout->addWidget(m_pScrollArea);

    CameraManager *pCamera = CameraManager::instance();
    connect(pCamera, &CameraManager::sgScrollTop, this, &DlgCameraCanvas::onScrollTop);
    connect(pCamera, &CameraManager::sgScrollBottom, this, &DlgCameraCanvas::onScrollBottom);
    connect(pCamera, &CameraManager::sgScrollTo, this, &DlgCameraCanvas::onScrollTo);
    for (QScrollBar *pBar : {m_pScrollArea->horizontalScrollBar(), m_pScrollArea->verticalScrollBar()})
        connect(pBar, &QScrollBar::valueChanged, this, &DlgCameraCanvas::onBarValueChanged);
    postCreateDerivedDialog(false, false, nullptr);
    // The dialog filters its own events, so eventFilter() sees them before the dialog's handlers
    // do.
    installEventFilter(this);
}

void DlgCameraCanvas::setFrameSize(int nWidth, int nHeight)
{
    // A fixed size keeps the resizable scroll area from shrinking the surface, so bars appear once
    // the frame is larger than the view. An empty frame of 0x0 becomes 1x1.
    m_pRenderShow->setFixedSize(qMax(1, nWidth), qMax(1, nHeight));
    resetBars();
    // Delayed so that the event loop can first lay out the area and show or hide its bars, on
    // which viewportRect() depends.
    QTimer::singleShot(1, CameraManager::instance(), &CameraManager::updateCanvasViewport);
}

// Takes the rectangle wanted for the content and grows it by the client margins. With margins of
// 5, 400x300 at 100,100 gives a window of 410x310 at 95,95.
void DlgCameraCanvas::setContentGeometry(const QRect &rc)
{
    const QMargins m = m_pClient->contentsMargins();
    setGeometry(rc.adjusted(-m.left(), -m.top(), m.right(), m.bottom()));
}

// Screen area of the visible picture without the scroll bars, right and bottom edges exclusive. A
// 400x300 area at 100,50 with a vertical bar 17 wide gives 100, 50, 483, 350.
ScRect DlgCameraCanvas::viewportRect() const
{
    QRect rc(m_pScrollArea->mapToGlobal(QPoint(0, 0)), m_pScrollArea->size());
    const QScrollBar *pVertical = m_pScrollArea->verticalScrollBar();
    const QScrollBar *pHorizontal = m_pScrollArea->horizontalScrollBar();
    if (pVertical->isVisible())
        rc.setWidth(rc.width() - pVertical->width());
    if (pHorizontal->isVisible())
        rc.setHeight(rc.height() - pHorizontal->height());
    return ScRect{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

void DlgCameraCanvas::closeAndDelete()
{
    accept();
    // Deletion waits for the event loop, so this may be called from one of the dialog's own slots;
    // the caller must drop its pointer afterwards.
    deleteLater();
}

void DlgCameraCanvas::resetBars()
{
    // setValue() emits valueChanged before it returns, so the flag needs to be set just around the
    // calls.
    m_bScrollingByCode = true;
    m_pScrollArea->horizontalScrollBar()->setValue(0);
    m_pScrollArea->verticalScrollBar()->setValue(0);
    m_bScrollingByCode = false;
}

void DlgCameraCanvas::onScrollTop()
{
    resetBars();
}

void DlgCameraCanvas::onScrollBottom()
{
    m_bScrollingByCode = true;
    for (QScrollBar *pBar : {m_pScrollArea->horizontalScrollBar(), m_pScrollArea->verticalScrollBar()})
        pBar->setValue(pBar->maximum());
    m_bScrollingByCode = false;
}

void DlgCameraCanvas::onScrollTo(int nLeft, int nTop)
{
    // Without the flag, the first setValue() would report the new left together with the old top,
    // and the manager would receive a position nobody asked for.
    m_bScrollingByCode = true;
    m_pScrollArea->horizontalScrollBar()->setValue(nLeft);
    m_pScrollArea->verticalScrollBar()->setValue(nTop);
    m_bScrollingByCode = false;
}

void DlgCameraCanvas::onBarValueChanged()
{
    // Moves made by code are not reported; otherwise a scroll request from the manager would come
    // straight back to it.
    if (m_bScrollingByCode)
        return;
    CameraManager::instance()->setCanvasScroll(
        m_pScrollArea->horizontalScrollBar()->value(), m_pScrollArea->verticalScrollBar()->value());
}

bool DlgCameraCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Swallowed, since QDialog would close the window on Escape.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                return true;
            break;
        case QEvent::Move:
            CameraManager::instance()->updateCanvasViewport();
            break;
        case QEvent::Resize:
        case QEvent::Expose:
            // A new window size changes the range of the bars, so scrolling starts again at the
            // top left before the viewport is read; a plain move keeps the position.
            resetBars();
            CameraManager::instance()->updateCanvasViewport();
            break;
        default:
            break;
        }
    }
    return ZRDialogBase::eventFilter(watched, event);
}
