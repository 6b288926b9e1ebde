#pragma once

// Facts about this computer's network that the iOS receiver announces: the
// Wi-Fi network's name (from NetworkManager on the system bus) and the
// network interfaces. Tests put their own interface list in place.

#include "MirrorManage/MirrorRules.h"

#include <functional>

namespace MirrorNetwork {

// The SSID of the connected Wi-Fi network; empty without NetworkManager,
// without Wi-Fi or when not connected (the last one found wins).
QString wlanSsid();

// The system's interfaces, or the test's list when one is set.
QList<MirrorRules::NetInterface> interfaces();
// Puts a list in place of the system's; an empty function goes back.
void setInterfaceSource(std::function<QList<MirrorRules::NetInterface>()> fnSource);
// The same for the SSID.
void setSsidSource(std::function<QString()> fnSource);

} // namespace MirrorNetwork
