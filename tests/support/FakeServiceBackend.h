#pragma once

// A stand-in for the system's service manager: answers the state queries
// from a script (the last answer repeats), carries starts out or refuses
// them, and logs every call with its unit or package.

#include "MirrorManage/ServiceBackend.h"

#include <QRegularExpression>
#include <QStringList>

class FakeServiceBackend : public ServiceBackend
{
public:
    QList<int> answers{1};
    bool bStartWorks = true;
    // A start that works makes later queries answer this (-2: unchanged).
    int nStateAfterStart = -2;
    QStringList calls;

    int query(const QString &strUnit, int) override
    {
        calls << QStringLiteral("query ") + strUnit;
        if (answers.size() > 1)
            return answers.takeFirst();
        return answers.value(0, -1);
    }
    bool start(const QString &strUnit, int) override
    {
        calls << QStringLiteral("start ") + strUnit;
        if (bStartWorks && nStateAfterStart != -2)
            answers = {nStateAfterStart};
        return bStartWorks;
    }
    void install(const QString &strPackage) override { calls << QStringLiteral("install ") + strPackage; }
    int count(const QString &strPrefix) const { return calls.filter(QRegularExpression("^" + strPrefix)).size(); }
};
