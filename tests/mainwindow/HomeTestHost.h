#pragma once

// A stand-in shell for the home window: a plain window that records what the
// home window asks of it; a window raiser that records which windows were
// brought to the front; recording hosts that keep the warnings shown.

#include "mainwindow/HomeShell.h"
#include "os/WindowRaiser.h"
#include "recording/core/RecordHost.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class FakeShell : public QWidget, public HomeShell
{
public:
    QWidget *shellWidget() override { return this; }
    QWidget *getActiveWindow() override { return this; }
    void onMiniMainUI() override { lstCalls << "onMiniMainUI"; }
    bool isMiniMode() const override { return bMiniMode; }
    void switchToMiniMode() override { lstCalls << "switchToMiniMode"; }
    void hideMiniWindow() override { lstCalls << "hideMiniWindow"; }
    void setTrayNormalState(bool bShowMainEntry) override
    {
        bTrayNormal = true;
        lstCalls << QString("setTrayNormalState %1").arg(bShowMainEntry);
    }
    bool isTrayNormalState() const override { return bTrayNormal; }
    void hideTrayActions() override
    {
        bTrayNormal = false;
        lstCalls << "hideTrayActions";
    }
    void setUserAdminStart(bool bOn) override { lstCalls << QString("setUserAdminStart %1").arg(bOn); }
    WId getActiveWinId() override { return winId(); }
    void setFloatDisplayChecked(bool bChecked) override
    {
        lstCalls << QString("setFloatDisplayChecked %1").arg(bChecked);
    }
    void applyTopMost(bool bTop) override { lstCalls << QString("applyTopMost %1").arg(bTop); }
    void onChangeTopMost(int nChoice) override { lstCalls << QString("onChangeTopMost %1").arg(nChoice); }

    bool bMiniMode = false;
    bool bTrayNormal = true;
    QStringList lstCalls;
};

class RecordingRaiser : public WindowRaiser
{
public:
    RecordingRaiser() { WindowRaiser::setInstance(this); }
    ~RecordingRaiser() override { WindowRaiser::setInstance(nullptr); }
    void bringToFront(WId nWindow) override { lstWindows << nWindow; }
    QList<WId> lstWindows;
};

// Records the warnings the recording controller shows.
class MessageHost : public RecordHost
{
public:
    MessageHost() { RecordHost::setInstance(this); }
    ~MessageHost() override { RecordHost::setInstance(nullptr); }
    int topWarning(QWidget *, const QString &strText, bool) override
    {
        lstMessages << strText;
        return 0;
    }
    QStringList lstMessages;
};

// Answers every box at once with OK and keeps its text; recordings go to
// folder, which counts as writable. Installed by the test.
class QuietHost : public RecordHost
{
public:
    QStringList texts;
    QString folder;
    QString videoFolder() override { return folder; }
    bool isFolderWritable(const QString &) override { return true; }
    int topWarning(QWidget *, const QString &strText, bool) override
    {
        texts << strText;
        return 1024; // OK
    }
    void warning(QWidget *, const QString &strText) override { texts << strText; }
};
