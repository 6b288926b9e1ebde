/*
 * Shows one window as a tile and cuts its live picture to the band between two clip lines.
 * setWindow() binds the picture and fills in name and icon; updateThumbnail() then does all the
 * placing, called on show, move and hide and when the host reports a new lower limit. It measures
 * in host coordinates, because the limits are given there, and converts back to the picture area's
 * own at the end.
 */
#include "recording/windows/frmGameItme.h"

#include "ui_frmGameItme.h"

#include "recording/windows/WindowText.h"
#include "recording/windows/WindowThumbnail.h"

#include "Utility/Log.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/UiKitZoom.h"

frmGameItme::frmGameItme(QWidget *parent)
    : QFrame(parent)
    , m_pUi(new Ui::frmGameItme)
{
    m_pUi->setupUi(this);
    // The tile is laid out at 100 %; it grows with the display's zoom.
    UiKitZoom::zoomForm(this);
    m_pThumbnail = new WindowThumbnail(m_pUi->frmGameItemBackground);
    m_pThumbnail->hide();
    connect(m_pUi->chChoose, &QCheckBox::clicked, this, [this](bool bChecked) {
        emit windowCheckedChange(m_hWindow, bChecked);
    });
    // Queued, so the tile answers on a later pass of the event loop and not inside the sender's
    // call.
    connect(SignalsTransfer::instance(), &SignalsTransfer::sgSelectWindowRectChanged, this,
        &frmGameItme::onSelectWindowRectChanged, Qt::QueuedConnection);
}

frmGameItme::~frmGameItme()
{
    delete m_pUi;
}

void frmGameItme::setWindow(ScWindow window, bool showCheckBox)
{
    m_pUi->chChoose->setVisible(showCheckBox);
    m_hWindow = window;
    m_bRegistered = m_pThumbnail->setWindow(window);
    Log("TASKCONNET", 1, "DwmRegisterThumbnail:%d", m_bRegistered ? 0 : -1);
    WindowText::showNameAndIcon(m_pUi->lblGameItemName, m_pUi->lblGameItemIcon, window, 7);
}

void frmGameItme::setChecked(bool bChecked)
{
    m_pUi->chChoose->setChecked(bChecked);
}

bool frmGameItme::isChecked() const
{
    return m_pUi->chChoose->isChecked();
}

void frmGameItme::updateThumbnail(bool show)
{
    QWidget *pArea = m_pUi->frmGameItemBackground;
    // Qualified because this class has its own window(), which returns the pictured window's
    // handle.
    QWidget *pHost = m_pHost ? m_pHost : QWidget::window();
    const QPoint ptArea = pHost->mapFromGlobal(pArea->mapToGlobal(QPoint(0, 0)));
    const int x = ptArea.x(), y = ptArea.y(), w = pArea->width(), h = pArea->height();
    // A tile wholly above or below the band needs no cutting: with the upper limit at 129, an area
    // at y 29 and 99 high ends just at the line and is hidden.
    if (!show || y + h + 1 <= m_nUpperLimit || y >= m_nLowerLimit) {
        m_pThumbnail->hide();
        return;
    }
    const QSize szSource = m_pThumbnail->sourceSize();
    if (!m_bRegistered || szSource.isEmpty()) {
        Log("TASKCONNET", 1, "DwmUpdateThumbnailProperties:failed");
        m_pThumbnail->hide();
        return;
    }
    const int sw = szSource.width(), sh = szSource.height();
    // Fits the picture into the area and centres it. An 800 x 400 source in a 160 x 100 area
    // becomes 160 x 80, with left at x, top at y + 10, and right and bottom one past the fitted
    // size.
    const QSize szFit = szSource.scaled(w, h, Qt::KeepAspectRatio);
    const int left = x + (w - szFit.width() + 1) / 2;
    const int right = left + szFit.width() + 1;
    const int top = y + (h - szFit.height() + 1) / 2;
    const int bottom = top + szFit.height() + 1;
    int nSourceTop = 0, nSourceBottom = sh, nDestTop = top, nDestBottom = bottom;
    if (top < m_nUpperLimit) {
        // Turns the rows cut off on screen into source rows. With top 100, upper limit 150, h 99
        // and a source 400 high, 50 * 400 / 100 starts the source at row 200.
        nSourceTop = (m_nUpperLimit - top) * sh / (h + 1);
        nDestTop = m_nUpperLimit;
    }
    if (bottom > m_nLowerLimit) {
        // The same for the lower edge: with bottom 200 and lower limit 180, 80 * 400 / 100 ends
        // the source at row 320.
        nSourceBottom = (m_nLowerLimit - bottom + h + 1) * sh / (h + 1);
        nDestBottom = m_nLowerLimit;
    }
    if (nDestBottom <= nDestTop || nSourceBottom <= nSourceTop) {
        m_pThumbnail->hide();
        return;
    }
    // Host coordinates back into the picture area's own.
    const QRect rcDest(left - x, nDestTop - y, right - left, nDestBottom - nDestTop);
    m_pThumbnail->place(rcDest, QRect(0, nSourceTop, sw, nSourceBottom - nSourceTop));
    m_pThumbnail->show();
}

void frmGameItme::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    updateThumbnail(true);
}

void frmGameItme::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    updateThumbnail(true);
}

void frmGameItme::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    updateThumbnail(false);
}

void frmGameItme::onSelectWindowRectChanged(QWidget *cur, int bottom, bool bUpdate)
{
    // The signal reaches the tiles of every host, so each tile takes only the limits of its own.
    if (cur != m_pHost)
        return;
    m_nLowerLimit = bottom;
    if (bUpdate)
        updateThumbnail(true);
}
