#pragma once

// What the recording controller's tests over the fake engine set up around
// each test: the engine as it starts (high-performance mode on), an empty
// settings store, a fresh recording host and plenty of free disk space and
// memory; at the end the controller and the models it builds on are
// released. A test class derives from it next to QObject and calls it from
// init and cleanup.

#include "RecordTestHost.h"

#include "Framework/YkSettings.h"
#include "devices/VolumeControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"

class RecordTestFixture
{
protected:
    void startRecordTest()
    {
        FakeEngine::instance().reset();
        FakeEngine::instance().setResult("scIsHighPerformanceMode", 1);
        YkSettings *settings = YkSettings::instance();
        for (const QString &key : settings->allKeys())
            settings->removeApplicationParam(key);
        m_pHost = new RecordTestHost;
        RecordHost::setInstance(m_pHost);
        m_disk = TestDiskSpace();
        DiskSpace::setInstance(&m_disk);
        m_memory = TestMemoryInfo();
        MemoryInfo::setInstance(&m_memory);
    }

    void endRecordTest()
    {
        RecordControl::release();
        SegmentRecordManage::release();
        ParameterInfo::releaseInstance();
        VolumeControl::releaseInstance();
        DiskSpace::setInstance(nullptr);
        MemoryInfo::setInstance(nullptr);
        RecordHost::setInstance(nullptr);
        delete m_pHost;
        m_pHost = nullptr;
    }

    RecordTestHost *m_pHost = nullptr;
    TestDiskSpace m_disk;
    TestMemoryInfo m_memory;
};
