#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Numeric usage events of the program; only these ids produce events.
enum CEIPEventId {
    CEIP_SHOT_MAINFUNC = 0x4201,
    CEIP_SHOT_HOTKEY = 0x4203,
    CEIP_SHOT_RECORDING = 0x4204,
    CEIP_SHOT_PREVIEW = 0x4205,
    CEIP_SHOT_MINI = 0x4206,
    CEIP_SHOT_TRAY = 0x4207,
    CEIP_SHOT_TRAY_LONG = 0x4208,
    CEIP_SHOT_TRAY_MENU = 0x4209,
    CEIP_SHOT_HOTKEY_LONG = 0x4210,
    CEIP_SHOT_HOTKEY_MENU = 0x4211,
    CEIP_RECORD_VIDEO = 0x4301,
    CEIP_RECORD_AUDIO = 0x4302,
    CEIP_RECORD_CAMERA = 0x4303,
    CEIP_RECORD_GAME = 0x4304,
    CEIP_RECORD_MORE = 0x4306,
    CEIP_RECORD_PHONE = 0x4307,
    CEIP_RECORD_WINDOW = 0x4308,
    CEIP_RECORD_MANAGER = 0x4309,
    CEIP_SHOT_HOMEFUNC = 0x4310,
    CEIP_RECORD_MOUSE = 0x4311,
};

// The program's single front to the framework's usage-statistics service:
// builds the events (type, category, action, label, value) and hands them on.
class CEIPWrapper : public QObject
{
    Q_OBJECT
public:
    static CEIPWrapper *instance();
    // Waits a second for the service to take the last events, then deletes
    // the wrapper.
    static void release();

    bool sendEvent(int type, const QString &category, const QString &action, const QString &label, int value);
    void sendEventById(int id);
    // Facts about the machine: graphics level, display adapters, system name.
    void sendBaseInfo();

private:
    CEIPWrapper() = default;
    static CEIPWrapper *s_pInstance;
};

// The display adapters present, as the system describes them.
QStringList getDisplayAdapterNames();
// The graphics feature level reported for this machine.
QString getD3DFeatureLevelName();
