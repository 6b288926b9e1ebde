#pragma once

#include <QObject>
#include <QRect>

class CDeviceNotifies;
class QWidget;

// Process-wide owner of the device lists. This first form answers what the
// start-up and the shell ask; the lists, notifications and meters come with
// the device work.
class DeviceManager : public QObject
{
    Q_OBJECT
public:
    static DeviceManager *instance();

    // The engine's device-notification interface; none yet.
    CDeviceNotifies *getDeviceNotifies() const { return nullptr; }
    // Whether a restart is still pending after installing the virtual
    // speaker; none is installed by this form.
    bool checkVadRebootPending(QWidget *pParent);
    // The display in use in desktop coordinates, right and bottom inclusive.
    void getCurDisplayRect(QRect &rcOut) const;

signals:
    // The engine's core process ended.
    void sgCoreTerminated(int nExitCode);

private:
    DeviceManager() = default;
};
