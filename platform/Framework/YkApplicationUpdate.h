#pragma once

#include <QObject>

// The application's update service. Packages are updated by the system's
// package manager on this platform, so the service never downloads or runs
// anything; it only answers whether a check is in progress.
class YkApplicationUpdate : public QObject
{
    Q_OBJECT
public:
    static YkApplicationUpdate *instance();

    bool isChecking() const { return m_bChecking; }

signals:
    void checkingChanged(bool checking);

private:
    YkApplicationUpdate() = default;
    bool m_bChecking = false;
};
