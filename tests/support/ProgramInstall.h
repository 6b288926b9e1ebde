#pragma once

// Installs the real program into a folder of its own, as a user gets it:
// the launcher, the statistics library, the splash program, the given main
// library and the shipped resources. The test target defines LOADER_PATH,
// QUENBY_PATH and LUMVEY_PATH; with FERROWEN_PATH the scheduling program is
// installed beside them.
#include "Framework/YkSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

inline bool installProgram(const QString &strFolder, const QString &strMainLibrary)
{
    const QDir dir(strFolder);
    return QFile::copy(LOADER_PATH, dir.filePath("loader"))
        && QFile::copy(QUENBY_PATH, dir.filePath("libQuenby.so"))
        && QFile::copy(LUMVEY_PATH, dir.filePath("Lumvey"))
        && QFile::copy(strMainLibrary, dir.filePath("libmain.so"))
#ifdef FERROWEN_PATH
        && QFile::copy(FERROWEN_PATH, dir.filePath("Ferrowen"))
#endif
        && QFile::link(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/Resource", dir.filePath("Resource"));
}

// The program's processes a test started from its installed launcher; the
// ones still running are ended at the end of the test case.
class ProgramRuns
{
public:
    QProcess *start(const QString &strFolder, const QStringList &args)
    {
        // What the test wrote to the settings store is there when it starts.
        YkSettings::instance()->flush();
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(strFolder + "/loader", args);
        process->waitForStarted(5000);
        m_vecProcesses.push_back(std::move(process));
        return m_vecProcesses.back().get();
    }

    void endAll()
    {
        for (auto &process : m_vecProcesses) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000))
                    process->kill();
            }
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_vecProcesses;
};
