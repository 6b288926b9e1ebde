/*
 * Lets the user pick an open pop-up menu with the pointer and take its picture with a key. Each
 * timer tick applies the watcher's news to the list of pop-ups, then follow() compares the pointer
 * with that list and pick() changes the choice, holds its picture, frames it and reports it. A
 * take or cancel key leads to finish(), which stops the timer and the watcher and tells the
 * program; the saving, clipboard and image methods then work on m_image.
 */
#include "MenuCapture.h"

#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "HiddenWindows.h"
#include "ImageFiles.h"
#include "MenuFrame.h"
#include "OwnWindows.h"
#include "XConnection.h"

#include "engine/EngineColor.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QScreen>
#include <QThread>

#include <xcb/composite.h>

#include <algorithm>
#include <cstdlib>

namespace delmorra {

namespace {

constexpr int kTickMs = 30;
// Every this many ticks the picked pop-up's picture is taken again.
constexpr int kRefreshTicks = 4;

// Waits for the server's answer. A window that no longer exists yields no reply and counts as not
// viewable.
bool isViewable(std::uint64_t window)
{
    xcb_connection_t *c = sharedXConnection();
    if (!c)
        return false;
    xcb_get_window_attributes_reply_t *reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
    const bool bViewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return bViewable;
}

// Right and bottom are one past the last pixel: left 10 with width 100 gives 110, where
// QRect::right() would give 109.
ScRect toScRect(const QRect &rc)
{
    ScRect out;
    out.left = rc.left();
    out.top = rc.top();
    out.right = rc.left() + rc.width();
    out.bottom = rc.top() + rc.height();
    return out;
}

} // namespace

MenuCapture *MenuCapture::create(CMenushotCallback *callback)
{
    auto *capture = new MenuCapture(callback);
    std::string strError;
    if (!capture->m_watcher.start(strError)) {
        engineLog("scCreateMenuCapture: %s", strError.c_str());
        delete capture;
        return nullptr;
    }
    // Pop-ups under the program's own windows are then at hand.
    keepWindowPictures();
    // Ticks start only once the watcher runs, since each one takes its news.
    capture->m_timer.start();
    engineLog("scCreateMenuCapture: watching for pop-ups");
    return capture;
}

MenuCapture::MenuCapture(CMenushotCallback *callback)
    : m_pCallback(callback)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

MenuCapture::~MenuCapture()
{
    m_timer.stop();
    m_watcher.stop();
    dropPicture();
    delete m_pFrame.data();
}

void MenuCapture::Release()
{
    engineLog("menu capture: released");
    delete this;
}

void MenuCapture::tick()
{
    if (m_bDone)
        return;
    // News comes before the pointer test, so that follow() sees the pop-ups as they now stand.
    // Once a key has finished the capture, the remaining news is dropped.
    for (const MenuWatcher::News &news : m_watcher.take()) {
        apply(news);
        if (m_bDone)
            return;
    }
    follow(QCursor::pos());
    if (m_pFrame)
        m_pFrame->keepPanelsAbove();
    // Ticks count only while a pop-up is picked, so a new picture is taken about every 4 * 30 =
    // 120 ms. An empty grab leaves the previous picture in place.
    if (m_picked.window && ++m_nTicks % kRefreshTicks == 0) {
        const QImage image = grabPicked();
        if (!image.isNull())
            m_lastGood = image;
    }
}

void MenuCapture::apply(const MenuWatcher::News &news)
{
    switch (news.kind) {
    case MenuWatcher::PopupShown:
        if (OwnWindows::isEngineWindow(ScWindow(news.window)))
            break;
        // A window shown again moves to the end of the list, because popupAt() treats the end as
        // topmost.
        m_vecPopups.erase(std::remove_if(m_vecPopups.begin(), m_vecPopups.end(),
                              [&](const Popup &p) { return p.window == news.window; }),
            m_vecPopups.end());
        m_vecPopups.push_back(Popup{news.window, news.rect});
        break;
    case MenuWatcher::PopupMoved:
        for (Popup &popup : m_vecPopups) {
            if (popup.window == news.window)
                popup.rect = news.rect;
        }
        // Dropping the choice lets follow(), later in the same tick, pick the pop-up again at its
        // new place if the pointer is over it.
        if (m_picked.window == news.window)
            pick(nullptr);
        break;
    case MenuWatcher::PopupGone:
        m_vecPopups.erase(std::remove_if(m_vecPopups.begin(), m_vecPopups.end(),
                              [&](const Popup &p) { return p.window == news.window; }),
            m_vecPopups.end());
        if (m_picked.window == news.window) {
            pick(nullptr);
            m_lastGood = QImage();
        }
        break;
    case MenuWatcher::KeyTake:
        // Without a picked pop-up the key does nothing and the capture goes on.
        if (m_picked.window) {
            // The same key may close the menu (Space chooses its item): a
            // picture of the screen taken once it is gone shows what was
            // under it. Its own held picture is the one it showed last.
            QImage image = heldPicture();
            // The order of choice is the held picture, then a fresh grab while the window is still
            // on the screen, then the last good grab.
            if (image.isNull() && isViewable(m_picked.window))
                image = grabPicked();
            m_image = !image.isNull() ? image : m_lastGood;
            // No picture at all is said as such by the program.
            finish(0);
        }
        break;
    case MenuWatcher::KeyCancel:
        finish(1);
        break;
    }
}

// Searches from the newest pop-up back, so a submenu wins over the menu it overlaps. The result
// points into m_vecPopups and holds only until that list changes; pick() copies it.
const MenuCapture::Popup *MenuCapture::popupAt(const QPoint &pt) const
{
    for (auto it = m_vecPopups.rbegin(); it != m_vecPopups.rend(); ++it) {
        if (it->rect.contains(pt))
            return &*it;
    }
    return nullptr;
}

void MenuCapture::follow(const QPoint &pt)
{
    const Popup *pPopup = popupAt(pt);
    // The same pop-up in the same place is not picked again, which would grab, frame and report it
    // on every tick.
    if (pPopup && pPopup->window == m_picked.window && pPopup->rect == m_picked.rect)
        return;
    if (pPopup) {
        pick(pPopup);
        return;
    }
    if (m_picked.window)
        pick(nullptr);
    // Pointer moves are reported only outside the pop-ups, and only when the position changed.
    if (pt != m_ptLast && m_pCallback) {
        m_ptLast = pt;
        m_pCallback->OnMouseMove(0, ScPoint{pt.x(), pt.y()});
    }
}

void MenuCapture::pick(const Popup *pPopup)
{
    // The held pixmap belongs to the previous choice, so it is freed before m_picked changes.
    dropPicture();
    if (!pPopup) {
        m_picked = Popup();
        // Forgets the last position, so that the pointer is reported on leaving a pop-up even if
        // it stands where it was last reported.
        m_ptLast = QPoint(-1, -1);
        if (m_pFrame)
            m_pFrame->hide();
        return;
    }
    m_picked = *pPopup;
    holdPicture();
    m_lastGood = grabPicked();
    if (!m_pFrame) {
        const EngineOptions options = engineOptions();
        m_pFrame = new MenuFrame(colorFromEngine(options.menuCaptureBoxLine), colorFromEngine(options.menuCaptureBack));
    }
    m_pFrame->frame(m_picked.rect);
    ScRect rc = toScRect(m_picked.rect);
    int display = DisplayRegistry::instance().indexForRect(rc);
    // The program gets the rectangle relative to its display: on a monitor starting at x 1920, a
    // left edge of 2000 becomes 80. Without display information it keeps the coordinates of the
    // whole desktop and display 0.
    if (const DisplayInfo *info = DisplayRegistry::instance().info(display)) {
        rc.left -= info->monitor.left;
        rc.right -= info->monitor.left;
        rc.top -= info->monitor.top;
        rc.bottom -= info->monitor.top;
    } else {
        display = 0;
    }
    if (m_pCallback)
        m_pCallback->OnWindowPicked(display, &rc);
}

QImage MenuCapture::grabPicked() const
{
    QRect rc = m_picked.rect;
    // Parts of the pop-up beyond the screens cannot be grabbed, so they are cut off.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        rc &= screen->virtualGeometry();
    if (rc.isEmpty())
        return QImage();
    // The pop-up alone: whatever of ours lies over it (the engine's windows,
    // the program's instruction strip) is left out, the pop-up let in even
    // when it is the program's own.
    const std::uint64_t picked = m_picked.window;
    const QImage image = grabWithoutWindows(rc, [picked] {
        capture::HiddenWindows hidden = hiddenWindows();
        hidden.bOwnProcess = true;
        hidden.vecLetIn.push_back(picked);
        return hidden;
    });
    // The same format as heldPicture() gives, so GetImageBits() has one pixel layout whichever
    // picture was used.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Names the window's off-screen pixmap. The name keeps those pixels alive after the menu closes,
// which lets the take key still read them.
void MenuCapture::holdPicture()
{
    xcb_connection_t *c = sharedXConnection();
    if (!c || !m_picked.window)
        return;
    // Only where the X server keeps the windows' pictures (keepWindowPictures).
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The checked request waits for the server's verdict. It fails for a window without an
    // off-screen pixmap, and the id is stored only on success, so dropPicture() never frees one
    // that was not made.
    xcb_generic_error_t *err = xcb_request_check(
        c, xcb_composite_name_window_pixmap_checked(c, xcb_window_t(m_picked.window), pixmap));
    if (err) {
        free(err);
        return;
    }
    m_nHeldPixmap = pixmap;
    m_heldSize = m_picked.rect.size();
}

void MenuCapture::dropPicture()
{
    if (!m_nHeldPixmap)
        return;
    if (xcb_connection_t *c = sharedXConnection()) {
        xcb_free_pixmap(c, m_nHeldPixmap);
        xcb_flush(c);
    }
    m_nHeldPixmap = 0;
    m_heldSize = QSize();
}

QImage MenuCapture::heldPicture() const
{
    xcb_connection_t *c = sharedXConnection();
    if (!c || !m_nHeldPixmap || m_heldSize.isEmpty())
        return QImage();
    const int nWidth = m_heldSize.width(), nHeight = m_heldSize.height();
    xcb_get_image_reply_t *reply = xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_nHeldPixmap, 0, 0, std::uint16_t(nWidth),
            std::uint16_t(nHeight), ~0u),
        nullptr);
    if (!reply)
        return QImage();
    QImage image;
    // Depths 24 and 32 come as 32 bits a pixel, blue first; others are left
    // to the screen's picture.
    const int nLength = xcb_get_image_data_length(reply);
    // Accepts only tightly packed rows of 4 bytes a pixel: 200 x 300 must give 240000 bytes. The
    // copy is needed because the QImage only wraps the reply's memory, which is freed below.
    if ((reply->depth == 24 || reply->depth == 32) && nLength == nWidth * nHeight * 4)
        image = QImage(xcb_get_image_data(reply), nWidth, nHeight, nWidth * 4, QImage::Format_RGB32).copy();
    free(reply);
    return image;
}

// Result 0 means taken, 1 cancelled. m_image has to be set before this call, as the program may
// ask for the picture from within OnComplete().
void MenuCapture::finish(ScHResult result)
{
    m_bDone = true;
    m_timer.stop();
    m_watcher.stop();
    if (m_pFrame)
        m_pFrame->hide();
    engineLog("menu capture: finished with %d (%dx%d)", int(result), m_image.width(), m_image.height());
    if (m_pCallback)
        m_pCallback->OnComplete(result);
}

ScHResult MenuCapture::SaveImage(int imageFormat, const char16_t path[kScFilePathLen])
{
    return saveImageFile(m_image, imageFormat, path);
}

void MenuCapture::CopyToClipboard()
{
    copyImageToClipboard(m_image);
}

void MenuCapture::GetImageSize(int *width, int *height)
{
    if (width)
        *width = m_image.width();
    if (height)
        *height = m_image.height();
}

// The pointer leads into m_image and is valid only while this object lives. Without a picture the
// caller gets null and 0 bytes per line.
void MenuCapture::GetImageBits(const std::uint8_t **bits, int *bytesPerLine)
{
    if (bits)
        *bits = m_image.isNull() ? nullptr : m_image.constBits();
    if (bytesPerLine)
        *bytesPerLine = int(m_image.bytesPerLine());
}

} // namespace delmorra
