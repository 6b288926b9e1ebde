#include "settings/ui/GwButtonGifBg.h"

#include "Framework/YkResourceMgr.h"
#include "uikit/LabelForGif.h"
#include "uikit/UiKitZoom.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QStyle>

#include <cmath>

GwButtonGifBg::GwButtonGifBg(QWidget *parent)
    : QFrame(parent)
{
    m_pLabel = new LabelForGif(this);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pMovie = new QMovie;
    m_pLabel->installEventFilter(this);
    m_pLabel->setMouseTracking(true);
    // Style-sheet values of the properties arrive now, not at the first show.
    style()->unpolish(this);
    style()->polish(this);
}

GwButtonGifBg::~GwButtonGifBg()
{
    m_pLabel->deleteLater();
    m_pMovie->deleteLater();
}

void GwButtonGifBg::setGifBg(const QString &strPath)
{
    m_strGifBg = strPath;
    m_pMovie->stop();
    m_pMovie->setFileName(strPath);
    placeLabel();
}

void GwButtonGifBg::setNormalIcon(const QString &strPath)
{
    m_strNormalIcon = strPath;
    m_pLabel->setPixmap(QPixmap(strPath));
    m_pLabel->setScaledContents(true);
}

// The skin gives the radius at 100 %: it grows with the label's picture, so
// the whole ring answers the pointer at any zoom.
void GwButtonGifBg::setRadius(int nRadius)
{
    m_nRadius = UiKitZoom::zoomedLength(nRadius);
}

// The skin's pictures are drawn at twice their size: the label takes half,
// scaled by the display zoom once that is above 125 %.
void GwButtonGifBg::placeLabel()
{
    const QSize size = UiKitZoom::zoomedSize(QPixmap(m_strGifBg).size());
    m_pLabel->setFixedSize(size);
    m_pLabel->move((width() - m_pLabel->width()) / 2, (height() - m_pLabel->height()) / 2);
}

void GwButtonGifBg::paintEvent(QPaintEvent *)
{
    placeLabel();
}

void GwButtonGifBg::showStill()
{
    m_bPlaying = false;
    m_pLabel->setPixmap(QPixmap(m_strNormalIcon));
    m_pLabel->setScaledContents(true);
    m_pMovie->stop();
}

bool GwButtonGifBg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pLabel)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (m_bPlaying && isEnabled())
            emit clicked();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        followPointer(static_cast<QMouseEvent *>(event)->pos());
        break;
    case QEvent::Enter:
        // The X server reports no move when a window comes up under a
        // pointer that stays still: entering tells where the pointer is, and
        // a press there counts too, so the first click is not lost.
        followPointer(static_cast<QEnterEvent *>(event)->pos());
        break;
    case QEvent::FocusOut:
    case QEvent::Leave:
        if (m_bPlaying && isEnabled())
            showStill();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Plays while the pointer is inside the circle around the centre.
void GwButtonGifBg::followPointer(const QPoint &pos)
{
    if (!isEnabled())
        return;
    const int dx = pos.x() - m_pLabel->width() / 2;
    const int dy = pos.y() - m_pLabel->height() / 2;
    const int distance = int(std::sqrt(double(dx * dx + dy * dy)));
    if (m_nRadius == 0)
        m_nRadius = std::min(m_pLabel->width(), m_pLabel->height()) / 2;
    if (distance > m_nRadius) {
        showStill();
        return;
    }
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    m_pLabel->setMovie(m_pMovie);
    m_pLabel->setScaledContents(true);
    m_pMovie->start();
}

void GwButtonGifBg::focusOutEvent(QFocusEvent *event)
{
    if (m_bPlaying && isEnabled())
        showStill();
    QFrame::focusOutEvent(event);
}
