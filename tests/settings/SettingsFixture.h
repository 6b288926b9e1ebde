#pragma once

#include "Framework/YkSettings.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "support/FakeEngine.h"

// A fresh settings model over an empty (or prepared) store for each test:
// the store is wiped, the fake engine reset, and the model and the preset
// store are rebuilt on first use.
namespace SettingsFixture {

inline void clearStore()
{
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
}

inline void releaseModels()
{
    PersetRecord::releaseInstance();
    ParameterInfo::releaseInstance();
}

inline void reset(DeviceQueries *pDevices = nullptr)
{
    releaseModels();
    clearStore();
    FakeEngine::instance().reset();
    DeviceQueries::setInstance(pDevices);
}

inline void store(const QString &key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(key, value);
}

inline QVariant stored(const QString &key)
{
    return YkSettings::instance()->applicationParam(key);
}

} // namespace SettingsFixture
