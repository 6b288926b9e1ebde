// The screenshot tool's scrolling-window and pop-up-menu shots: both end in
// a preview of the engine's picture with the action bar under it, and guide
// the user with the instruction strip while they run.

#include "screenshot/DlgSnapshot.h"

#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "annotation/GwColor.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "recording/core/MenushotCallback.h"
#include "recording/core/ScreenshotWholeCallback.h"
#include "screenshot/DlgLongShotPaint.h"
#include "screenshot/DlgTopForSnapShot.h"
#include "settings/DeviceQueries.h"
#include "uikit/TopMostHintDlg.h"

#include <QTimer>
#include <QToolButton>

namespace {

const int kHintMs = 3500;
// Following the mouse, the strip stays clear of the pointer.
const QPoint kFollowOffset(10, 10);

} // namespace

void DlgSnapshot::connectShots()
{
    const auto queued = Qt::QueuedConnection;
    m_pScrollCallback = new ScreenshotWholeCallback(nullptr);
    connect(m_pScrollCallback, &ScreenshotWholeCallback::sigCompleted, this, &DlgSnapshot::onWholeCompleted, queued);
    m_pMenuCallback = new MenushotCallback(nullptr);
    connect(m_pMenuCallback, &MenushotCallback::sigComplete, this, &DlgSnapshot::onMenuCompleted, queued);
    connect(m_pMenuCallback, &MenushotCallback::sigWindowPicked, this, &DlgSnapshot::onWindowPicked, queued);
    connect(m_pMenuCallback, &MenushotCallback::sigMouseMove, this, &DlgSnapshot::onMenuMouseMove, queued);
    connect(m_pHintTimer, &QTimer::timeout, this, &DlgSnapshot::closeHint);
}

// ---- Scrolling window ----

QString DlgSnapshot::scrollTargetMessage(int nCode)
{
    switch (nCode) {
    case SelectInfo_TooSmall:
        return tr("The selected area is too small, please reselect.");
    case SelectInfo_SeveralWindows:
        return tr("The selected area has multiple windows, but the program only supports capturing scrolling "
                  "screenshots in one window at present. Please reselect.");
    case SelectInfo_Blank:
        return tr("The selected area is blank, so the program cannot locate the capturing area. Please reselect.");
    default:
        return tr("The selected area cannot be captured as a scrolling window. Please reselect.");
    }
}

QString DlgSnapshot::scrollResultText(int nCode)
{
    switch (nCode) {
    case ScrollShot_RecognitionFailed:
        return tr("Image recognition failed.");
    case ScrollShot_BlankArea:
        return tr("You have scrolled to the blank area and the area cannot be located.");
    case ScrollShot_TooHigh:
        return tr("The screenshot height has exceeded the maximum of 16,000 px.");
    case ScrollShot_Completed:
        return tr("Screenshot completed.");
    case ScrollShot_Unknown:
        return tr("Screenshot suspended due to the unknown error.");
    default:
        return QString();
    }
}

void DlgSnapshot::onLongSnap()
{
    if (!m_pImageCapture)
        return;
    ScrollTarget target;
    target.rect = ScRect();
    const int nCode = m_pImageCapture->GetScrollTarget(&target);
    clearOwner();
    m_pImageCapture.reset();
    hide();
    if (nCode != SelectInfo_Ok) {
        showMessage(tr("Scrolling Window"), scrollTargetMessage(nCode));
        Log("onLongSnap", 2, "error %d", nCode);
        closeAndRelease();
        return;
    }
    scSetScrollCaptureBackColor(engineColor(m_longBackClr));
    scSetScrollCaptureCrossLineColor(engineColor(m_longCrossLineClr));
    scSetScrollCaptureBoxLineColor(engineColor(m_longBoxLineClr));
    m_pScrollCapture = scCreateScrollCapture(
        m_pScrollCallback->engineInterface(), target.target, target.displayIndex, &target.rect);
    if (!m_pScrollCapture) {
        // Nothing would ever complete: the tool would stay, unseen.
        Log("onLongSnap", 2, "no scrolling capture");
        closeAndRelease();
        return;
    }
    showTopTips(0, QPoint(target.rect.left, target.rect.top));
}

// A scrolling or menu shot's preview takes no other area of the screen and
// is not pinned: those buttons are off, and look it.
void DlgSnapshot::disableWholeScreenTools()
{
    for (QToolButton *pButton : {m_pBtnFull, m_pBtnPin, m_pBtnLongShot}) {
        GwColor::fadeWhenDisabled(pButton);
        pButton->setEnabled(false);
    }
}

void DlgSnapshot::onWholeCompleted(int nCode)
{
    Log("OnWholeCompleted", 1, "ScreenshotErrorCode=%d", nCode);
    m_sinceShotDone.start();
    destroyTops();
    const QString strResult = scrollResultText(nCode);
    m_pEdit->disableEditing();
    disableWholeScreenTools();
    if (!m_pScrollCapture) {
        closeAndRelease();
        return;
    }
    const QImage image = shotImage(m_pScrollCapture.get(), "OnWholeCompleted");
    if (image.isNull()) {
        showMessage(tr("Scrolling Window"), tr("No valid image was obtained."));
        closeAndRelease();
        return;
    }
    showShotPreview(image);
    connect(m_pPreview, &QDialog::finished, this, &DlgSnapshot::closeAndRelease);
    // Every code keeps the picture obtained; the text only informs.
    if (!strResult.isEmpty())
        showHint(strResult);
}

// ---- Pop-up menu ----

void DlgSnapshot::startMenuCapture()
{
    // Its frame's colours come with the bar's style.
    ensureBar();
    scSetMenuCaptureBackColor(engineColor(m_menuBackClr));
    scSetMenuCaptureBoxLineColor(engineColor(m_menuBoxLineClr));
    m_pMenuCapture = scCreateMenuCapture(m_pMenuCallback->engineInterface());
    if (!m_pMenuCapture) {
        Log("startMenuCapture", 2, "no menu capture");
        closeAndRelease();
    }
}

void DlgSnapshot::onMenuMouseMove(QPoint pt)
{
    showTopTips(1, pt);
}

void DlgSnapshot::onWindowPicked(int nDisplay, QRect rc)
{
    Log("OnWindowPicked", 1, "idxDisplay=%d,rcScreen=(%d,%d)(%dx%d)", nDisplay, rc.left(), rc.top(), rc.width(),
        rc.height());
    m_nSelDisplay = nDisplay;
    const QPoint ptOrigin = DeviceQueries::instance()->getDisplayTopLeft(nDisplay);
    showTopTips(2, QPoint(rc.right() + ptOrigin.x(), rc.bottom() + ptOrigin.y()));
}

void DlgSnapshot::onMenuCompleted(int nResult)
{
    Log("OnMenuCompleted", 1, "MenushotErrorCode=%d", nResult);
    m_sinceShotDone.start();
    destroyTops();
    if (!m_pMenuCapture) {
        closeAndRelease();
        return;
    }
    // Whatever ended the shot, a shot without a picture says so.
    const QImage image = shotImage(m_pMenuCapture.get(), "OnWholeCompleted");
    if (image.isNull()) {
        showMessage(tr("Popup Menu Capture"), tr("No valid image was obtained."));
        closeAndRelease();
        return;
    }
    // Esc, the menu gone, or any other failure: with the bar hidden the
    // tool would stay, unseen.
    if (nResult != 0) {
        closeAndRelease();
        return;
    }
    m_pEdit->disableEditing();
    disableWholeScreenTools();
    showShotPreview(image);
}

// ---- Shared by both ----

template <class Capture> QImage DlgSnapshot::shotImage(Capture *pCapture, const char *pszTag)
{
    int nWidth = 0, nHeight = 0;
    pCapture->GetImageSize(&nWidth, &nHeight);
    if (nWidth < 1 || nHeight < 1) {
        Log(pszTag, 1, "width=%d,height=%d", nWidth, nHeight);
        return QImage();
    }
    const std::uint8_t *pBits = nullptr;
    int nBytesPerLine = 0;
    pCapture->GetImageBits(&pBits, &nBytesPerLine);
    if (!pBits || nBytesPerLine < nWidth * 4) {
        Log(pszTag, 1, "pPixels=NULL");
        return QImage();
    }
    // A copy: the engine's pixels go with its object.
    return QImage(pBits, nWidth, nHeight, nBytesPerLine, QImage::Format_RGB32).copy();
}

void DlgSnapshot::showShotPreview(const QImage &image)
{
    delete m_pPreview;
    m_pPreview = new DlgLongShotPaint(nullptr);
    m_pPreview->setImage(image);
    // In the middle of the display of the shot (as the engine knows the
    // monitors: the window system may see one screen over all of them).
    QRect rc = m_pPreview->frameGeometry();
    rc.moveCenter(selectionDisplay().center());
    m_pPreview->move(rc.topLeft());
    m_pPreview->show();
    show();
    adjustSize();
    const QRect rcPreview = m_pPreview->geometry();
    QRect rcBar = geometry();
    rcBar.moveTopRight(QPoint(rcPreview.right(), rcPreview.bottom()));
    move(rcBar.topLeft());
    raise();
}

void DlgSnapshot::showTopTips(int nMode, const QPoint &pt)
{
    if (!m_pTopTips)
        m_pTopTips = new DlgTopForSnapShot(nullptr);
    m_pTopTips->setMode(nMode);
    m_pTopTips->adjustSize();
    QRect rc = m_pTopTips->geometry();
    rc.moveBottomLeft(pt);
    if (nMode == 1)
        rc.moveTopLeft(rc.topLeft() + kFollowOffset);
    m_pTopTips->move(rc.topLeft());
    // Placed before it first shows: the window manager keeps that place.
    if (!m_pTopTips->isVisible())
        m_pTopTips->show();
}

void DlgSnapshot::destroyTops()
{
    if (!m_pTopTips)
        return;
    Log("destoryTops", 1, "delete");
    m_pTopTips->hide();
    m_pTopTips->deleteLater();
    m_pTopTips = nullptr;
}

void DlgSnapshot::showHint(const QString &strText)
{
    closeHint();
    m_pHint = new TopMostHintDlg(strText, this);
    m_pHint->show();
    m_pHint->adjustSize();
    const QRect rcPreview = m_pPreview ? m_pPreview->geometry() : geometry();
    const QPoint ptCentre((rcPreview.left() + rcPreview.right()) / 2, (rcPreview.top() + rcPreview.bottom()) / 2);
    QRect rcHint = m_pHint->geometry();
    rcHint.moveCenter(ptCentre);
    m_pHint->move(rcHint.topLeft());
    m_pHintTimer->start(kHintMs);
}

void DlgSnapshot::closeHint()
{
    if (m_pHint) {
        m_pHint->hide();
        m_pHint->deleteLater();
        m_pHint = nullptr;
    }
    m_pHintTimer->stop();
}

void DlgSnapshot::showMessage(const QString &strTitle, const QString &strText)
{
    YkMessageBox box(nullptr);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setMsgTitle(strTitle);
    box.setIcon(YkMessageBox::Warning);
    box.setLabelInfo(strText);
    box.adjustSize();
    box.exec();
}
