#pragma once

#include <QString>

class YkFileUtils
{
public:
    // The path in the system's own form: native separators, "." and ".."
    // resolved, no doubled or trailing separators. Equal paths compare equal.
    static QString makeOSLikePath(const QString &path);
    // True when a file can be created in the folder (tried, then removed).
    static bool isFolderPathWritable(const QString &folder);
};
