#pragma once

#include <QString>
#include <QStringList>

// The desktop's own settings for the display and the mouse: the first of the
// usual programs found on the PATH, started with an argument list.
class SystemSettingsPrograms
{
public:
    // One program and its arguments; empty when none was found.
    struct Launch
    {
        QString strProgram;
        QStringList lstArguments;
        bool isValid() const { return !strProgram.isEmpty(); }
        // Starts it detached; false when there is none or it did not start.
        bool start() const;
    };

    static Launch display();
    static Launch mouse();

private:
    struct Candidate
    {
        const char *pszProgram;
        QStringList lstArguments;
    };
    static Launch firstFound(const QList<Candidate> &lstCandidates);
};
