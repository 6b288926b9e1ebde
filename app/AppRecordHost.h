/*
 * Declares a stateless set of overrides through which the recording code reaches the rest of the
 * program. AppStartup::run() keeps one function-local static instance and registers it with
 * RecordHost::setInstance() before the shell window is built. teardown() releases the recorders
 * first and only then sets the instance back to null, so the object outlasts its registration.
 */
#pragma once

#include "recording/core/RecordHost.h"

// The program's answers to the recording controller: its folder functions,
// message boxes, usage statistics, tray icon and local failure reports.
// Installed by the start-up once the engine is up.
class AppRecordHost : public RecordHost
{
public:
    AppRecordHost() = default;

    // Also called directly by AppStartup::run(), before the shell window exists, to find the
    // folder whose unfinished edits are removed: the answer must not need a window.
    QString videoFolder() override;
    QString defaultVideoFolder() override;
    void setVideoFolder(const QString &strFolder) override;
    QStringList videoFolderHistory() override;
    void setVideoFolderHistory(const QStringList &lstFolders) override;
    QString screenshotsFolder() override;
    QString defaultScreenshotsFolder() override;
    void setScreenshotsFolder(const QString &strFolder) override;
    bool isFolderWritable(const QString &strFolder) override;
    QString chooseFolder(const QString &strCurrent) override;

    int topWarning(QWidget *pParent, const QString &strText, bool bWithCancel) override;
    int errorReportBox(QWidget *pParent, int nKind, const QString &strText) override;
    int vadEnableRequest(QWidget *pParent) override;
    void warning(QWidget *pParent, const QString &strText) override;
    void openSoundSettings() override;
    int audioErrorClass(bool bSystemSound, bool bMicrophone) override;

    void sendEvent(int nType, const QString &strAction, const QString &strLabel) override;
    void sendEventById(int nId) override;
    void writeFailureReport(const QString &strLabel) override;

    void trayRecording(bool bVideo) override;
    void trayPaused() override;
    void trayResumed() override;
    void trayStopped() override;
    void trayFloatPanel(bool bShow) override;
    void trayFloatPanelEntries(bool bVisible) override;
    QString defaultFontFamily() override;
};
