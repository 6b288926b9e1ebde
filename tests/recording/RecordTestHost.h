#pragma once

#include "os/DiskSpace.h"
#include "os/MemoryInfo.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// Answers the recording controller without windows: folders in a temporary
// folder, every box recorded (with whether the 500 ms tick was still
// running when it opened) and answered as the test chooses.
class RecordTestHost : public RecordHost
{
public:
    struct Box
    {
        int kind = -1; // -1 top warning, else the report box kind
        QString text;
        bool tickRunning = false;
    };

    RecordTestHost()
    {
        m_strVideo = m_dir.path() + "/video";
        m_strShots = m_dir.path() + "/shots";
        QDir().mkpath(m_strVideo);
        QDir().mkpath(m_strShots);
    }

    QString videoFolder() override { return m_strVideo; }
    QString defaultVideoFolder() override { return m_strVideo; }
    void setVideoFolder(const QString &strFolder) override { m_strVideo = strFolder; }
    QString screenshotsFolder() override { return m_strShots; }
    QString chooseFolder(const QString &) override { return m_strChosen; }

    int topWarning(QWidget *, const QString &strText, bool) override
    {
        boxes << Box{-1, strText, RecordControl::instance()->isRecording()};
        return warningButton;
    }
    int errorReportBox(QWidget *, int nKind, const QString &strText) override
    {
        boxes << Box{nKind, strText, RecordControl::instance()->isRecording()};
        if (onBox)
            onBox();
        return reportResult;
    }
    void warning(QWidget *, const QString &strText) override { boxes << Box{-2, strText, false}; }
    int audioErrorClass(bool, bool) override { return audioClass; }
    void sendEvent(int, const QString &strAction, const QString &strLabel) override
    {
        events << strAction + (strLabel.isEmpty() ? QString() : ":" + strLabel);
    }
    void writeFailureReport(const QString &strLabel) override { reports << strLabel; }
    void trayRecording(bool) override { tray << "recording"; }
    void trayPaused() override { tray << "paused"; }
    void trayResumed() override { tray << "resumed"; }
    void trayStopped() override { tray << "stopped"; }
    void trayFloatPanelEntries(bool bVisible) override
    {
        tray << (bVisible ? "float panel entries" : "no float panel entries");
    }
    void copyImageToClipboard(const QString &) override { }

    QTemporaryDir m_dir;
    QString m_strVideo;
    QString m_strShots;
    QString m_strChosen;
    QList<Box> boxes;
    QStringList events;
    QStringList reports;
    QStringList tray;
    int warningButton = QMessageBox::Ok;
    int reportResult = 2;
    int audioClass = 0;
    std::function<void()> onBox;
};

// Free space as the test says: known or not.
class TestDiskSpace : public DiskSpace
{
public:
    bool freeBytes(const QString &, quint64 *pFree) const override
    {
        *pFree = known ? bytes : 0;
        return known;
    }
    quint64 bytes = 100ULL * 1024 * 1024 * 1024;
    bool known = true;
};

// The memory figures the low-memory check before a recording reads: plenty
// free unless a test lowers it.
class TestMemoryInfo : public MemoryInfo
{
public:
    bool read(Status *pStatus) const override
    {
        pStatus->nTotalBytes = 8ULL << 30;
        pStatus->nAvailableBytes = freeBytes;
        pStatus->nLoadPercent = int(100 - freeBytes * 100 / pStatus->nTotalBytes);
        return true;
    }
    quint64 freeBytes = 4ULL << 30;
};
