#pragma once

// A camera for machines without one (tests, CI): listed only when the
// environment variable DELMORRA_TEST_CAMERA is set, its picture drawn by
// libavfilter's testsrc2. The variable's value, or the first word of the
// file it names when it starts with "/", switches it:
//   "busy"      opens, then reports the camera taken by another program;
//   "denied"    fails to open with no permission;
//   "unplugged" is not listed, and an open one is lost;
//   anything else works.
// The file form lets a test switch the camera while it runs.

#include "engine/EngineTypes.h"

#include <string>
#include <vector>

namespace delmorra {

class TestPatternCamera
{
public:
    enum State { Absent, Working, Busy, Denied, Unplugged };

    static constexpr const char *kName = "Test Pattern Camera";
    static constexpr const char *kId = "test-pattern-camera";
    static constexpr const char *kPath = "testsrc2";
    static constexpr int kFrameRate = 30;

    // Read at each call (cheap: one small file at most).
    static State state();
    static bool isListed() { return state() != Absent && state() != Unplugged; }
    // Its sizes, largest first, and its default.
    static std::vector<ScSize> sizes();
    static ScSize defaultSize() { return ScSize{640, 480}; }
};

} // namespace delmorra
