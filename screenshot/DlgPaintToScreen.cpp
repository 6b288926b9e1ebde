/*
 * Builds a top-most tool window out of nested frames and shows one image stretched over it. The
 * picture is painted from an event filter on the inner frame, while the dialog's own paint event
 * puts an optional background underneath. Entering and leaving the window shows and hides the
 * close button, and clicking it rejects the dialog. A static helper animates such a window from
 * one rectangle to another and then closes it.
 */
#include "screenshot/DlgPaintToScreen.h"

#include "Framework/YkResourceMgr.h"
#include "uikit/WindowDragger.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor installs the layout on the widget, which then owns it. Call this once per
// widget, as Qt refuses a second layout.
QVBoxLayout *bareColumn(QWidget *pWidget)
{
    auto *pLayout = new QVBoxLayout(pWidget);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

QHBoxLayout *bareRow(QWidget *pWidget)
{
    auto *pLayout = new QHBoxLayout(pWidget);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

// The small pin: 70 pixels up to a zoom of 1.25, the zoomed size above.
int smallSide()
{
    // If 1000 pixels come back as 1500, the zoom is 1.5 and the side 105; the cast drops any
    // fraction.
    const double dZoom = YkResourceMgr::zoomedPixels(1000) / 1000.0;
    return dZoom <= 1.25 ? 70 : int(70 * dZoom);
}

} // namespace

DlgPaintToScreen::DlgPaintToScreen(QWidget *parent, bool bFixedSmall)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName("DlgPaintToScreen");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(309, 183);
    setSizeGripEnabled(true);
    setWindowTitle(QString());
    auto *pClient = new QFrame(this);
    pClient->setObjectName("ykDialogExClient");
    bareColumn(this)->addWidget(pClient);
    m_pFrmPaint = new QFrame(pClient);
    m_pFrmPaint->setObjectName("frmPaint");
    bareColumn(pClient)->addWidget(m_pFrmPaint);
    auto *pPaintLayout = bareColumn(m_pFrmPaint);
    auto *pBtnBg = new QFrame(m_pFrmPaint);
    pBtnBg->setObjectName("frmBtnBg");
    pPaintLayout->addWidget(pBtnBg);
    // Takes the spare height, which keeps the button row at the top.
    pPaintLayout->addStretch(1);
    auto *pBtnRow = bareRow(pBtnBg);
    pBtnRow->addStretch(1);
    m_pFrmCloseButton = new QFrame(pBtnBg);
    m_pFrmCloseButton->setObjectName("frmCloseButton");
    pBtnRow->addWidget(m_pFrmCloseButton);
    m_pBtnClose = new QToolButton(m_pFrmCloseButton);
    m_pBtnClose->setObjectName("btnClose");
    m_pBtnClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnClose->setToolTip(tr("Close"));
    bareRow(m_pFrmCloseButton)->addWidget(m_pBtnClose);
    connect(m_pBtnClose, &QToolButton::clicked, this, &QDialog::reject);
    m_pBtnClose->hide();
    m_pFrmCloseButton->installEventFilter(this);
    // Lets the dialog draw the picture on a plain QFrame without subclassing it.
    m_pFrmPaint->installEventFilter(this);
    // With the size fixed, the resize in a later setImage cannot enlarge the window.
    if (bFixedSmall)
        setFixedSize(smallSide(), smallSide());
    postCreateDerivedDialog(false, false, nullptr);
    // No title bar: the picture itself is where a pin is taken to move it.
    new WindowDragger(this);
}

QPropertyAnimation *DlgPaintToScreen::flyAway(
    QWidget *parent, const QImage &image, const QRect &rcFrom, const QRect &rcTo)
{
    auto *pPin = new DlgPaintToScreen(parent);
    // Closing deletes the pin and with it the animation, its child, so the returned pointer must
    // not be used after that.
    pPin->setAttribute(Qt::WA_DeleteOnClose);
    pPin->setImage(image);
    pPin->setCloseOnHover(false);
    pPin->setBaseSize(rcFrom.size());
    // Must follow setImage, which resizes the window to suit the image.
    pPin->setGeometry(rcFrom);
    auto *pAnimation = new QPropertyAnimation(pPin, "geometry", pPin);
    pAnimation->setStartValue(rcFrom);
    pAnimation->setEndValue(rcTo);
    connect(pAnimation, &QPropertyAnimation::finished, pPin, &QWidget::close);
    pPin->show();
    pAnimation->start();
    return pAnimation;
}

void DlgPaintToScreen::setImage(const QImage &image)
{
    m_image = image;
    resize(image.width() + kMargin, image.height() + kMargin);
    m_pFrmPaint->setBaseSize(image.size());
    update();
}

void DlgPaintToScreen::setBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

bool DlgPaintToScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pFrmPaint && event->type() == QEvent::Paint && !m_image.isNull()) {
        QPainter painter(m_pFrmPaint);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each paint scales from the stored original, so the steps of a resize do not add up to a
        // blur. Proportions follow the frame, not the image.
        painter.drawImage(m_pFrmPaint->rect(),
            m_image.scaled(m_pFrmPaint->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return YkDialogBase::eventFilter(watched, event);
}

void DlgPaintToScreen::paintEvent(QPaintEvent *)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void DlgPaintToScreen::enterEvent(QEvent *event)
{
    // The flag is read on entry, so a change counts from the next time the pointer comes in.
    if (m_bCloseOnHover)
        m_pBtnClose->show();
    YkDialogBase::enterEvent(event);
}

void DlgPaintToScreen::leaveEvent(QEvent *event)
{
    m_pBtnClose->hide();
    YkDialogBase::leaveEvent(event);
}
