/*
 * Connects the window chooser, the stored exclusion list and a preview of the clicked window. The
 * constructor copies the list into the chooser and closeEvent() copies it back. A click in the
 * chooser arrives by signal in onSelectExcludeWindow(), which swaps the preview, and a resize
 * tells the chooser its new bottom edge and queues a fresh placement of the preview.
 */
#include "recording/windows/DlgExcludeWindow.h"

#include "ui_DlgExcludeWindow.h"

#include "recording/windows/WindowThumbnail.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/UiKitZoom.h"

#include <QCloseEvent>
#include <QPixmap>

DlgExcludeWindow::DlgExcludeWindow(QWidget *parent)
    : ZRDialogBase(parent, Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint, true)
    , m_pUi(new Ui::DlgExcludeWindow)
{
    m_pUi->setupUi(this);
    // The form is laid out at 100 %; its text grows with the display zoom
    // (squeezed, the window list ran under the hint beside it).
    UiKitZoom::zoomForm(this);
    resize(YkResourceMgr::zoomedPixels(size()));
    // Applies the style sheet now, so that an icon path set there as a qproperty is already in
    // m_strExcludeIcon when it is tested below.
    ensurePolished();
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    m_pUi->frmSelectWindow->setExcludeWindows(*ParameterInfo::instance()->getExcludeWindows());
    connect(m_pUi->btnOK, &QToolButton::clicked, this, &DlgExcludeWindow::close);
    connect(m_pUi->btnRestore, &QToolButton::clicked, m_pUi->frmSelectWindow, &FrmGameSelect::clearExclusions);
    // Queued, because resizeEvent() emits this before the base class has handled the event; the
    // placement then reads the label's geometry afterwards.
    connect(this, &DlgExcludeWindow::sgUpdateDWMPic, this, [this] { placePreview(false); }, Qt::QueuedConnection);
    m_pUi->frmSelectWindow->setHost(this);
    connect(m_pUi->frmSelectWindow, &FrmGameSelect::selectExcludeWindow, this,
        &DlgExcludeWindow::onSelectExcludeWindow);
    postCreateDerivedDialog(true, false, nullptr);
    if (!m_strExcludeIcon.isEmpty()) {
        m_pUi->labExcludeIcon->setPixmap(QPixmap(m_strExcludeIcon)
                                             .scaled(m_pUi->labExcludeIcon->size(), Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation));
    }
}

DlgExcludeWindow::~DlgExcludeWindow()
{
    delete m_pUi;
}

int DlgExcludeWindow::chooserBottom() const
{
    const QWidget *pChooser = m_pUi->frmSelectWindow;
    return pChooser->mapTo(this, QPoint(0, pChooser->height())).y();
}

void DlgExcludeWindow::onSelectExcludeWindow(ScWindow hw)
{
    m_pUi->labExcludeIcon->clear();
    // A sibling of the label, so placePreview() can use the label's position without mapping it.
    auto *pPreview = new WindowThumbnail(m_pUi->labExcludeIcon->parentWidget());
    // The old preview goes only once the new one has accepted the window; on failure it stays.
    if (!pPreview->setWindow(hw)) {
        Log("DlgExcludeWindow", 1, "onSelectExcludeWindow  SetThumb Failed= 0x%llx", (unsigned long long)hw);
        delete pPreview;
        return;
    }
    delete m_pPreview;
    m_pPreview = pPreview;
    placePreview(true);
}

void DlgExcludeWindow::placePreview(bool bForce)
{
    // Unforced calls, from a resize, do nothing unless the last placement found a source with a
    // size; after an empty one only a new click tries again.
    if (!m_pPreview || (!bForce && !m_bPreviewShown))
        return;
    const QLabel *pArea = m_pUi->labExcludeIcon;
    const QSize szSource = m_pPreview->sourceSize();
    m_bPreviewShown = !szSource.isEmpty();
    if (!m_bPreviewShown) {
        m_pPreview->hide();
        return;
    }
    const int x = pArea->x(), y = pArea->y(), w = pArea->width(), h = pArea->height();
    // A 1600 x 900 source in a 200 x 100 label becomes 177 x 100, and the + 1 rounds the left
    // margin of 11.5 up to 12.
    const QSize szFit = szSource.scaled(w, h, Qt::KeepAspectRatio);
    const int left = x + (w - szFit.width() + 1) / 2;
    const int top = y + (h - szFit.height() + 1) / 2;
    m_pPreview->place(QRect(left, top, szFit.width() + 1, szFit.height() + 1), QRect(QPoint(0, 0), szSource));
    m_pPreview->show();
    m_pPreview->raise();
}

void DlgExcludeWindow::showEvent(QShowEvent *event)
{
    ZRDialogBase::showEvent(event);
    m_pUi->frmSelectWindow->showTilePage(chooserBottom());
}

void DlgExcludeWindow::resizeEvent(QResizeEvent *event)
{
    // The chooser compares the first argument with its host and so ignores resizes of other
    // dialogs.
    emit SignalsTransfer::instance()->sgSelectWindowRectChanged(this, chooserBottom(), true);
    emit sgUpdateDWMPic();
    ZRDialogBase::resizeEvent(event);
}

void DlgExcludeWindow::closeEvent(QCloseEvent *event)
{
    ParameterInfo::instance()->setExcludeWindows(m_pUi->frmSelectWindow->excludeWindows());
    ZRDialogBase::closeEvent(event);
}
