/*
 * Gives a new record a random UUID, the translated default name and the default screen area.
 */
#include "settings/PersetInfo.h"

#include "settings/DeviceQueries.h"

PersetInfo::PersetInfo()
    : PersetUuid(QUuid::createUuid())
    , PersetName(defaultName())
    , rcScreen(DeviceQueries::instance()->getDefaultAreaRect())
{
}

QString PersetInfo::defaultName()
{
    return QCoreApplication::translate("preset", "Recording preset");
}
