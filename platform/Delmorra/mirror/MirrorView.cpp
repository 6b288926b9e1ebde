/*
 * Draws pictures into a child X window and keeps that window over a rectangle given in screen
 * coordinates. show fits the picture into the rectangle, scales and converts it to 32-bit pixels
 * and passes it to putLocked, which sends it in bands. setEnabled and setScreenRect change the
 * state under m_mutex and have placeLocked move, map or unmap the window. Methods ending in Locked
 * expect m_mutex to be held. m_window is 0 when there is no window, and drawing and placing then
 * return early.
 */
#include "MirrorView.h"

#include "EngineLog.h"
#include "XConnection.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <libyuv.h>

#include <algorithm>
#include <time.h>

namespace delmorra {

namespace {

constexpr std::int64_t kRecheckUs = 250000;

std::int64_t monotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool isI420(const AVFrame *pFrame)
{
    return pFrame->format == AV_PIX_FMT_YUV420P || pFrame->format == AV_PIX_FMT_YUVJ420P;
}

// The largest rectangle of the picture's proportions inside the area.
void fitInside(int nPicW, int nPicH, int nAreaW, int nAreaH, int &nW, int &nH)
{
    // Cross-multiplied in 64 bits to compare proportions without fractions. For a 1080x2400
    // picture in a 400x600 area, 960000 > 648000, so the height is filled and the width becomes
    // 600 * 1080 / 2400 = 270.
    if (std::int64_t(nAreaW) * nPicH <= std::int64_t(nAreaH) * nPicW) {
        nW = nAreaW;
        nH = int(std::int64_t(nAreaW) * nPicH / nPicW);
    } else {
        nH = nAreaH;
        nW = int(std::int64_t(nAreaH) * nPicW / nPicH);
    }
    // Rounded down to even and never below 2, so setScreenRect can use 0 as a last width that
    // matches no picture.
    nW = std::max(2, nW & ~1);
    nH = std::max(2, nH & ~1);
}

} // namespace

// I420 at its own size goes straight through libyuv; other formats or sizes go through swscale,
// which scales and converts in one step. out ends up longer than the picture by the slack, so take
// the picture's size from nWidth and nHeight, not from out.size(). After false, out holds no
// usable picture.
bool frameToBgrx(const AVFrame *pFrame, int nWidth, int nHeight, std::vector<std::uint8_t> &out)
{
    if (!pFrame || pFrame->width <= 0 || pFrame->height <= 0 || nWidth <= 0 || nHeight <= 0)
        return false;
    // Room after the last pixel: the scaler's vector code writes whole
    // blocks of pixels, past the end of a row of another width.
    constexpr std::size_t kScalerSlack = 256;
    out.resize(std::size_t(nWidth) * nHeight * 4 + kScalerSlack);
    if (isI420(pFrame) && nWidth == pFrame->width && nHeight == pFrame->height) {
        return libyuv::I420ToARGB(pFrame->data[0], pFrame->linesize[0], pFrame->data[1], pFrame->linesize[1],
                   pFrame->data[2], pFrame->linesize[2], out.data(), nWidth * 4, nWidth, nHeight)
            == 0;
    }
    SwsContext *pSws = sws_getContext(pFrame->width, pFrame->height, AVPixelFormat(pFrame->format), nWidth, nHeight,
        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!pSws)
        return false;
    std::uint8_t *pDst[4] = {out.data(), nullptr, nullptr, nullptr};
    int nDstStride[4] = {nWidth * 4, 0, 0, 0};
    const int nRows = sws_scale(pSws, pFrame->data, pFrame->linesize, 0, pFrame->height, pDst, nDstStride);
    sws_freeContext(pSws);
    return nRows == nHeight;
}

MirrorView::MirrorView(ScWindow parent, ScRect screenRect)
    : m_rect(screenRect)
{
    xcb_connection_t *pConnection = parent ? sharedXConnection() : nullptr;
    if (!pConnection)
        return;
    const xcb_setup_t *pSetup = xcb_get_setup(pConnection);
    const xcb_screen_t *pScreen = xcb_setup_roots_iterator(pSetup).data;
    m_pConnection = pConnection;
    m_parent = xcb_window_t(parent);
    m_window = xcb_generate_id(pConnection);
    m_nDepth = pScreen->root_depth;
    // The root's visual, not the parent's: a translucent parent has a
    // 32-bit visual our pictures would not match.
    const std::uint32_t values[] = {pScreen->black_pixel, pScreen->black_pixel, pScreen->default_colormap};
    // X refuses a window that inherits its border or colormap from a parent of another depth or
    // visual, so both are given. The values must follow the order of the mask bits. The 16x16 size
    // is a placeholder: placeLocked sets the real one before it maps the window.
    const xcb_void_cookie_t cookie = xcb_create_window_checked(pConnection, pScreen->root_depth, m_window, m_parent,
        0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
    // Waits for the server's answer, so a refused window is known here and m_window can go back to
    // 0.
    if (xcb_generic_error_t *pError = xcb_request_check(pConnection, cookie)) {
        engineLog("MirrorView: no window in 0x%x (X error %d)", unsigned(parent), pError->error_code);
        free(pError);
        m_window = 0;
        return;
    }
    m_gc = xcb_generate_id(pConnection);
    xcb_create_gc(pConnection, m_gc, m_window, 0, nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    placeLocked();
}

MirrorView::~MirrorView()
{
    close();
}

void MirrorView::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_window) {
        xcb_free_gc(m_pConnection, m_gc);
        xcb_destroy_window(m_pConnection, m_window);
        xcb_flush(m_pConnection);
    }
    // Makes a second close, such as the destructor's, do nothing.
    m_window = 0;
}

std::int64_t MirrorView::picturesShown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nShown;
}

void MirrorView::setEnabled(bool bEnabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnabled = bEnabled;
    placeLocked();
}

void MirrorView::setScreenRect(ScRect screenRect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rect = screenRect;
    m_nLastWidth = 0; // the next picture repaints the whole area
    placeLocked();
}

void MirrorView::placeLocked()
{
    if (!m_window)
        return;
    const bool bShow = m_bEnabled && m_rect.width() > 0 && m_rect.height() > 0;
    if (bShow) {
        // The render rectangle is on the screen; the child is placed in its
        // parent's coordinates.
        parentOriginLocked(m_nParentX, m_nParentY);
        // If the query failed, the parent's last known origin is used. A rectangle at 500 with the
        // parent at 420 puts the child at x = 80; a negative offset keeps its bits through the
        // unsigned cast.
        m_nPlacedAtUs = monotonicUs();
        const std::uint32_t values[] = {std::uint32_t(m_rect.left - m_nParentX), std::uint32_t(m_rect.top - m_nParentY),
            std::uint32_t(m_rect.width()), std::uint32_t(m_rect.height())};
        xcb_configure_window(m_pConnection, m_window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        if (!m_bMapped)
            xcb_map_window(m_pConnection, m_window);
    } else if (m_bMapped) {
        xcb_unmap_window(m_pConnection, m_window);
    }
    m_bMapped = bShow;
    xcb_flush(m_pConnection);
}

// Asks the server where the parent's corner (0, 0) lies on the root, which costs a round trip. On
// failure nX and nY stay as they were.
bool MirrorView::parentOriginLocked(int &nX, int &nY)
{
    xcb_translate_coordinates_reply_t *pReply = xcb_translate_coordinates_reply(
        m_pConnection, xcb_translate_coordinates(m_pConnection, m_parent, sharedXRoot(), 0, 0), nullptr);
    if (!pReply)
        return false;
    nX = pReply->dst_x;
    nY = pReply->dst_y;
    free(pReply);
    return true;
}

void MirrorView::show(const AVFrame *pFrame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_bMapped also means that the rectangle is not empty, so fitInside gets positive sizes and
    // never divides by zero.
    if (!m_window || !m_bMapped || pFrame->width <= 0 || pFrame->height <= 0)
        return;
    // The program hands the rectangle over when it moves its window, but
    // the window manager may place the window a moment later: the parent's
    // place is checked again now and then.
    int nX = 0;
    int nY = 0;
    // While the server answers, this round trip is made no more than about four times a second,
    // not for each picture.
    if (monotonicUs() - m_nPlacedAtUs > kRecheckUs && parentOriginLocked(nX, nY)) {
        m_nPlacedAtUs = monotonicUs();
        if (nX != m_nParentX || nY != m_nParentY)
            placeLocked();
    }
    int nW = 0;
    int nH = 0;
    fitInside(pFrame->width, pFrame->height, m_rect.width(), m_rect.height(), nW, nH);
    if (nW != m_nLastWidth || nH != m_nLastHeight) {
        // The bars around a new size are cleared to the window's black.
        xcb_clear_area(m_pConnection, 0, m_window, 0, 0, 0, 0);
        m_nLastWidth = nW;
        m_nLastHeight = nH;
    }
    m_bgrx.resize(std::size_t(nW) * nH * 4);
    if (isI420(pFrame)) {
        // The planes lie one after another in one buffer: 270x600 takes 162000 bytes of Y, then
        // 135x300 = 40500 each of U and V. Odd sizes round the halves up.
        const int nHalfW = (nW + 1) / 2;
        const int nHalfH = (nH + 1) / 2;
        m_scaled.resize(std::size_t(nW) * nH + 2 * std::size_t(nHalfW) * nHalfH);
        std::uint8_t *pY = m_scaled.data();
        std::uint8_t *pU = pY + std::size_t(nW) * nH;
        std::uint8_t *pV = pU + std::size_t(nHalfW) * nHalfH;
        libyuv::I420Scale(pFrame->data[0], pFrame->linesize[0], pFrame->data[1], pFrame->linesize[1],
            pFrame->data[2], pFrame->linesize[2], pFrame->width, pFrame->height, pY, nW, pU, nHalfW, pV, nHalfW, nW,
            nH, libyuv::kFilterBilinear);
        libyuv::I420ToARGB(pY, nW, pU, nHalfW, pV, nHalfW, m_bgrx.data(), nW * 4, nW, nH);
    } else if (!frameToBgrx(pFrame, nW, nH, m_bgrx)) {
        return;
    }
    putLocked(m_bgrx.data(), nW, nH, (m_rect.width() - nW) / 2, (m_rect.height() - nH) / 2);
    // Counts pictures sent to the window; those turned away above are left out.
    ++m_nShown;
}

void MirrorView::putLocked(const std::uint8_t *pBgrx, int nWidth, int nHeight, int nX, int nY)
{
    // A request may carry only so many bytes: the picture goes in bands.
    const std::uint32_t nMaxBytes = xcb_get_maximum_request_length(m_pConnection) * 4u - 64u;
    // The server's limit comes in units of four bytes, and 64 bytes are kept back for the
    // request's header. With 262076 bytes and rows of 4320 (1080 pixels), a band is 60 rows.
    const int nRowBytes = nWidth * 4;
    const int nBand = std::max(1, int(nMaxBytes / std::uint32_t(nRowBytes)));
    for (int nRow = 0; nRow < nHeight; nRow += nBand) {
        const int nRows = std::min(nBand, nHeight - nRow);
        xcb_put_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, std::uint16_t(nWidth),
            std::uint16_t(nRows), std::int16_t(nX), std::int16_t(nY + nRow), 0, m_nDepth,
            std::uint32_t(nRows * nRowBytes), pBgrx + std::size_t(nRow) * nRowBytes);
    }
    xcb_flush(m_pConnection);
}

} // namespace delmorra
