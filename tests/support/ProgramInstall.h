#pragma once

// Installs the real program into a folder of its own, as a user gets it:
// the launcher, the statistics library, the splash program, the given main
// library and the shipped resources. The test target defines LOADER_PATH,
// QUENBY_PATH and LUMVEY_PATH.
#include <QDir>
#include <QFile>
#include <QString>

inline bool installProgram(const QString &strFolder, const QString &strMainLibrary)
{
    const QDir dir(strFolder);
    return QFile::copy(LOADER_PATH, dir.filePath("loader"))
        && QFile::copy(QUENBY_PATH, dir.filePath("libQuenby.so"))
        && QFile::copy(LUMVEY_PATH, dir.filePath("Lumvey"))
        && QFile::copy(strMainLibrary, dir.filePath("libmain.so"))
        && QFile::link(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/Resource", dir.filePath("Resource"));
}
