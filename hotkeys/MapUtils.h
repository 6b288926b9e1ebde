#pragma once

#include <QMap>
#include <QString>

// Process-wide map from the key names of hotkey texts ("F1", "Del", "A", "=")
// to Windows virtual-key codes. Names are matched exactly, case included;
// callers read keyMap directly and take 0 for a missing name.
class MapUtils
{
public:
    static MapUtils *instance();
    static void release();
    virtual ~MapUtils();

    QMap<QString, int> keyMap;

private:
    MapUtils();
    void initKeyMap();

    static MapUtils *s_pInstance;
};
