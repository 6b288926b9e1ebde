#pragma once

class QMenu;
class QToolButton;

// What the recording toolbar asks of the window that hosts it (the home
// window): the recording area commands, the adjust box's visibility, the
// start and screenshot actions and showing the home window again. The host
// implements it, so this folder does not depend on the home window's.
class RecToolbarHost
{
public:
    virtual ~RecToolbarHost() = default;
    virtual void onHotKeyShot() = 0;
    virtual void onRecordStopOrStart() = 0;
    virtual void onFullScreen() = 0;
    virtual void onSelectRecRegion() = 0;
    virtual void onLock() = 0;
    virtual void onSizeChanged(bool bEditWidth) = 0;
    virtual QMenu *createResolutionMenu(QToolButton *pButton) = 0;
    virtual void setAdjustBoxVisible(bool bVisible) = 0;
    virtual void onRecToolbarMinimized() = 0;
    virtual void onShowMainOrMini(bool bRestoreArea) = 0;
};
