#pragma once

// The other programs' windows that the engine offers for recording or for
// exclusion: the window manager's client list, topmost first, without docks,
// desktops and this program's own windows.

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <vector>

namespace delmorra {

class WindowList : public CWindowList
{
public:
    // Null holder when no window manager answers; caller names the log line.
    static EngineObjectPtr<CWindowList> create(const char *pszCaller);
    static std::vector<ScWindow> offeredWindows();

    void Release() override;
    int Count() override;
    ScWindow At(int index) override;

private:
    explicit WindowList(std::vector<ScWindow> vecWindows);
    ~WindowList() override = default;

    std::vector<ScWindow> m_vecWindows;
};

} // namespace delmorra
