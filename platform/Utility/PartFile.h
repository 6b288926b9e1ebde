#pragma once

#include <string>

// A file an editing tool or a trim writes is made under a hidden name of its
// own beside the result, ".<result>.<pid>.edit.part", and takes the result's
// name only once it is whole: a process killed while writing leaves no file
// under the result's name, and what it left is known by its name.
class PartFile
{
public:
    // The name a result is written under while it is made.
    static std::string pathFor(const std::string &strResult);
    // Gives the written part the result's name, never replacing anything
    // that holds that name; false (the part is then removed) when it cannot.
    static bool commit(const std::string &strPart, const std::string &strResult);
    // Removes from the folder the parts of processes that are gone (a part of
    // a process still running is its work in progress); the number removed.
    static int removeLeftovers(const std::string &strFolder);
};
