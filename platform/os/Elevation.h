#pragma once

#include <QString>
#include <QStringList>

// Administrator rights, the Linux way: "elevated" means running as root, and
// there is no elevation prompt, so an elevated start is a plain start of the
// program with its arguments (logged, so that a missing right can be traced).
//
// Virtual so that a test can install a stand-in with setInstance().
class Elevation
{
public:
    virtual ~Elevation() = default;

    static Elevation *instance();
    static void setInstance(Elevation *pElevation);

    // Running with the effective user id 0.
    virtual bool isElevated() const;

    // Starts the program (through ProcessStarter), and when asked waits for it
    // to end. False when it could not be started or, waited for, did not end
    // normally.
    virtual bool startElevated(const QString &strProgram, const QStringList &lstArguments, bool bWait);

protected:
    Elevation() = default;
};
