#pragma once

// The pop-up menu shot: the user opens a menu anywhere and points at it; the
// pop-up under the pointer is framed and reported (OnWindowPicked), the
// pointer's moves elsewhere too (OnMouseMove); Space, Ctrl or Shift takes the
// pop-up's picture (OnComplete(0)), Esc ends the shot (OnComplete(1)).
// Menus choose their item on Space and close before the key reaches us: the
// picked pop-up's own picture is held at the X server (its composition
// pixmap, which outlives the window) and read when the key comes, so that
// the shot has the menu's pixels as they were before it saw the key.
// Created, driven and released on the GUI thread; its reports leave from a
// GUI-thread timer, never from inside a call of the program.

#include "MenuWatcher.h"

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace delmorra {

class MenuFrame;

class MenuCapture : public QObject, public CMenuCapture
{
public:
    // Null when the X server cannot tell of pop-ups and keys.
    static MenuCapture *create(CMenushotCallback *callback);

    void Release() override;
    ScHResult SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void CopyToClipboard() override;
    void GetImageSize(int *width, int *height) override;
    void GetImageBits(const std::uint8_t **bits, int *bytesPerLine) override;

private:
    struct Popup
    {
        std::uint64_t window = 0;
        QRect rect;
    };

    explicit MenuCapture(CMenushotCallback *callback);
    ~MenuCapture() override;

    void tick();
    void apply(const MenuWatcher::News &news);
    const Popup *popupAt(const QPoint &pt) const;
    void follow(const QPoint &pt);
    void pick(const Popup *pPopup);
    // The picked pop-up's picture now; null when it went away meanwhile.
    QImage grabPicked() const;
    // Holds the picked pop-up's picture at the X server, or lets it go.
    void holdPicture();
    void dropPicture();
    // The held picture; null without one.
    QImage heldPicture() const;
    void finish(ScHResult result);

    CMenushotCallback *m_pCallback = nullptr;
    MenuWatcher m_watcher;
    QTimer m_timer;
    std::vector<Popup> m_vecPopups; // in the order they appeared: the last is on top
    Popup m_picked;
    QPoint m_ptLast{-1, -1};
    QPointer<MenuFrame> m_pFrame;
    // The picked pop-up's latest picture: what Space shows when the menu
    // closes on the same key before it can be taken again.
    QImage m_lastGood;
    int m_nTicks = 0;
    std::uint32_t m_nHeldPixmap = 0; // the picked pop-up's, 0 = none
    QSize m_heldSize;
    QImage m_image;
    bool m_bDone = false;
};

} // namespace delmorra
