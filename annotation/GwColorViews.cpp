// The toolbar buttons that are not drawing tools: the engine magnifier, the
// spotlight and the whiteboard.
#include "annotation/GwColor.h"

#include "annotation/GwColorForm.h"
#include "Framework/YkSettings.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "engine/EngineColor.h"
#include "engine/EngineObjects.h"
#include "recording/core/ToolUsage.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

namespace {
// Text that is no number gives the default, but a number is passed on whatever its size, so
// keeping it in range is up to the caller.
int stored(const char *pszKey, int nDefault)
{
    bool bOk = false;
    const int nValue = YkSettings::instance()->applicationParam(pszKey, nDefault).toInt(&bOk);
    return bOk ? nValue : nDefault;
}

void store(const char *pszKey, int nValue)
{
    YkSettings::instance()->setApplicationParam(pszKey, nValue);
}

void checkOnly(std::initializer_list<QToolButton *> buttons, QToolButton *pChecked)
{
    for (QToolButton *pButton : buttons)
        pButton->setChecked(pButton == pChecked);
}
} // namespace

// ---- Magnifier ----

void GwColor::onZoom()
{
    // Comes before the tests below, so the spotlight goes off even when the magnifier is then
    // refused or not supported.
    closeFocus();
    if (refusesEffects()) {
        refusePerformance(m_pUi->btnZoom);
        return;
    }
    if (scIsExtendedCaptureSupported() == 0)
        return;
    m_nCurrentTool = 0;
    m_nOptionShape = 0;
    resetTool();
    emit stopCanvs(false);
    // The pointer itself is the on/off state: a click with a magnifier open closes it.
    if (!m_pMagnifier) {
        m_pUi->btnQuitEdit->setEnabled(true);
        m_pUi->frmArug->setCurrentWidget(m_pUi->pageZoom);
        // No magnifier exists yet, so these calls only check the buttons and write the values
        // back; the creation below then reads the same settings.
        setZoomSize(stored("ZoomSize", 1));
        setZoomBorder(stored("ZoomBorder", 0));
        setZoomShape(stored("ZoomShape", 0));
        // Keeps a stored index within the list: with five entries a stored 9 becomes 4, and the
        // magnifier starts at 4 + 1 = 5.
        const int nMagnify = qBound(0, stored("ZoomMagnify", 1), m_pUi->cmbMagnify->count() - 1);
        {
            const QSignalBlocker blocker(m_pUi->cmbMagnify);
            m_pUi->cmbMagnify->setCurrentIndex(nMagnify);
        }
        m_pMagnifier = scCreateMagnifier(nMagnify + 1, stored("ZoomSize", 1), stored("ZoomBorder", 0),
            engineColor(m_clrZoom), stored("ZoomShape", 0), ScWindow(m_hZoomHost));
        m_pUi->btnZoom->setChecked(true);
        emit sgOpenZoom(true);
    } else {
        closeZoom();
    }
    m_pCurToolButton = m_pUi->btnZoom;
}

void GwColor::onHandleZoom()
{
    QObject *pSender = sender();
    const GwColorForm *ui = m_pUi;
    if (pSender == ui->btnZoomSize1)
        setZoomSize(2);
    else if (pSender == ui->btnZoomSize2)
        setZoomSize(1);
    else if (pSender == ui->btnZoomSize3)
        setZoomSize(0);
    else if (pSender == ui->btnBorderLine)
        setZoomBorder(1);
    else if (pSender == ui->btnBorderMagnify)
        setZoomBorder(0);
    else if (pSender == ui->btnZoomCircle)
        setZoomShape(0);
    else if (pSender == ui->btnZoomRect)
        setZoomShape(1);
}

void GwColor::setZoomSize(int nSize)
{
    const GwColorForm *ui = m_pUi;
    // A value other than 0 and 2 checks the middle button, so one button is checked whatever was
    // stored.
    QToolButton *pChecked = nSize == 2 ? ui->btnZoomSize1 : nSize == 0 ? ui->btnZoomSize3 : ui->btnZoomSize2;
    checkOnly({ui->btnZoomSize1, ui->btnZoomSize2, ui->btnZoomSize3}, pChecked);
    if (m_pMagnifier)
        m_pMagnifier->SetSize(nSize);
    store("ZoomSize", nSize);
}

void GwColor::setZoomBorder(int nBorder)
{
    checkOnly({m_pUi->btnBorderLine, m_pUi->btnBorderMagnify},
        nBorder == 1 ? m_pUi->btnBorderLine : m_pUi->btnBorderMagnify);
    if (m_pMagnifier)
        m_pMagnifier->SetBorder(nBorder);
    store("ZoomBorder", nBorder);
}

void GwColor::setZoomShape(int nShape)
{
    checkOnly({m_pUi->btnZoomCircle, m_pUi->btnZoomRect}, nShape == 0 ? m_pUi->btnZoomCircle : m_pUi->btnZoomRect);
    if (m_pMagnifier)
        m_pMagnifier->SetShape(nShape);
    store("ZoomShape", nShape);
}

void GwColor::onZoomChange(int n)
{
    // Acts only on the combo box's own signal; a direct call has no such sender and changes
    // nothing.
    if (sender() != m_pUi->cmbMagnify)
        return;
    if (m_pMagnifier)
        m_pMagnifier->SetMagnification(n + 1);
    // The setting holds the zero-based index while the magnifier takes index + 1, so the second
    // entry stores 1 and magnifies by 2.
    store("ZoomMagnify", n);
}

// Resets the page and the quit button even when no magnifier is open, so callers have to set their
// own page and button state afterwards.
void GwColor::closeZoom()
{
    m_pUi->btnQuitEdit->setEnabled(false);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
    m_pUi->btnZoom->setChecked(false);
    m_pMagnifier.reset();
}

// ---- Spotlight ----

void GwColor::onFocusClicked()
{
    if (refusesEffects()) {
        refusePerformance(m_pUi->btnFocus);
        return;
    }
    // Flipped first, since the page, the buttons and the signal below follow the new state.
    // closeZoom has to run before the page is set, or it would put pageNoEdit back over pageFocus.
    m_bFocusOn = !m_bFocusOn;
    showNoTool();
    emit stopCanvs(false);
    closeZoom();
    m_pUi->btnQuitEdit->setEnabled(m_bFocusOn);
    m_pUi->frmArug->setCurrentWidget(m_bFocusOn ? m_pUi->pageFocus : m_pUi->pageNoEdit);
    setCurrentToolButton(m_pUi->btnFocus, m_bFocusOn);
    emit sgOpenFocus(m_bFocusOn);
}

void GwColor::closeFocus()
{
    // Lets the other tools call this freely: with the spotlight off, no signal goes out.
    if (!m_bFocusOn)
        return;
    {
        const QSignalBlocker blocker(m_pUi->btnFocus);
        m_pUi->btnFocus->setChecked(false);
    }
    m_bFocusOn = false;
    emit sgOpenFocus(false);
}

// ---- Whiteboard ----

void GwColor::onWhiteboard()
{
    if (!m_pUi->pageWhiteboard)
        return;
    // The page in front is the on/off state here; there is no separate flag as for the spotlight.
    if (m_pUi->frmArug->currentWidget() != m_pUi->pageWhiteboard) {
        ToolUsage::add(CanvasShape_Whiteboard);
        closeFocus();
        closeZoom();
        m_pUi->btnQuitEdit->setEnabled(true);
        m_pUi->frmArug->setCurrentWidget(m_pUi->pageWhiteboard);
        uncheckCurrentToolButton();
        m_nCurrentTool = 0;
        m_nOptionShape = 0;
        emit stopCanvs(false);
        setCurrentToolButton(m_pUi->btnWhiteboard, true);
        // The board is named by the entry's data, not its index, and 0 is what the closing branch
        // sends.
        emit sgWhiteboardChange(m_pUi->cmbWhiteboard->currentData().toInt());
    } else {
        m_pUi->btnWhiteboard->setChecked(false);
        m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
        emit sgWhiteboardChange(0);
    }
}

void GwColor::onWhiteboardChange(int)
{
    emit sgWhiteboardChange(m_pUi->cmbWhiteboard->currentData().toInt());
}
