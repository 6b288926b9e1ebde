#pragma once

// Told when some program enters or leaves full screen.
class CallBackFullChange
{
public:
    virtual ~CallBackFullChange() = default;
    virtual void appfullChange(bool bFullScreen) = 0;
};
