/*
 * Works out the test camera's state from an environment variable, directly or through a file it
 * names, and lists its sizes.
 */
#include "TestPatternCamera.h"

#include <cstdlib>
#include <fstream>

namespace delmorra {

TestPatternCamera::State TestPatternCamera::state()
{
    const char *value = std::getenv("DELMORRA_TEST_CAMERA");
    if (!value || !*value || std::string(value) == "0")
        return Absent;
    std::string word = value;
    // The check for "0" above sees only the variable itself: a file that holds 0 means a working
    // camera.
    if (word.front() == '/') {
        std::ifstream file(word);
        word.clear();
        file >> word; // an absent or empty file: a working camera
    }
    if (word == "busy")
        return Busy;
    if (word == "denied")
        return Denied;
    if (word == "unplugged")
        return Unplugged;
    return Working;
}

std::vector<ScSize> TestPatternCamera::sizes()
{
    return {{1920, 1080}, {1280, 720}, {640, 480}, {320, 240}};
}

} // namespace delmorra
