#pragma once

// The network the mirror tests give the manager: one Wi-Fi interface up
// with an address, as the system would list it.

#include "MirrorManage/MirrorRules.h"

inline MirrorRules::NetInterface testWifiInterface()
{
    MirrorRules::NetInterface n;
    n.humanName = "wlan0";
    n.hardwareAddress = "aa:bb:cc:dd:ee:0f";
    n.up = n.running = n.broadcast = n.multicast = true;
    n.ipv4 = QStringList{"192.168.2.7"};
    return n;
}
