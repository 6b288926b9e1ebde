// The built-in speaker: its installation with the wait dialog, what follows
// each result, and the check at start-up for a computer restart still due.

#include "devices/DeviceManager.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/VadInstallCallback.h"
#include "devices/VadUninstallCallback.h"
#include "engine/EngineApi.h"
#include "os/PowerControl.h"
#include "os/RegistryStore.h"
#include "os/SystemInfo.h"
#include "settings/ParameterInfo.h"
#include "uikit/ProgressDialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Where the time of an installation that awaits a restart is kept; checkVadRebootPending()
// compares it with the boot time and removes it once it is out of date.
const char *const kVadSetupKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\YKVadSetup";
const char *const kRebootValue = "Reboot";
// What an installation that never reported counts as.
constexpr int kInstallTimedOut = int(0x800705B4u);
// Becomes the return value of the application's exec(), by which the code that called it can tell
// a wanted restart from a normal end.
constexpr int kRestartProgramCode = 741;

QString productName()
{
    return YkProductInfo::instance()->productName(QString());
}

// A warning box with one button captioned buttonText and, with
// bCanDecline, a Cancel button; true when the first one was pressed.
bool showMessageWithButton(QWidget *parent, const QString &text, const QString &buttonText, bool bCanDecline)
{
    // Any result other than Ok counts as a refusal. With bCanDecline, Escape is tied to Cancel, so
    // dismissing the box that way does not accept.
    YkMessageBox box(parent, false);
    box.setMsgTitle(productName());
    box.setIcon(YkMessageBox::Warning);
    box.setLabelInfo(text);
    box.setButtons(bCanDecline ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    if (QPushButton *ok = box.button(QMessageBox::Ok))
        ok->setText(buttonText);
    box.setDefaultButton(QMessageBox::Ok);
    if (bCanDecline)
        box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

// Shared by the whole process and empty until setRestartComputer() is called; while it is empty,
// restartComputer() turns to PowerControl.
std::function<void()> g_fnRestartComputer;

} // namespace

void DeviceManager::setRestartComputer(std::function<void()> restart)
{
    g_fnRestartComputer = std::move(restart);
}

void DeviceManager::restartComputer()
{
    if (g_fnRestartComputer) {
        g_fnRestartComputer();
        // An installed handler replaces the direct request entirely; PowerControl is not tried
        // after it.
        return;
    }
    if (!PowerControl::instance()->reboot())
        Log("DeviceManager", 1, "restart request refused");
}

// The return value tells what the user chose, not whether the restart went through: a refused
// request is logged and still gives true.
bool DeviceManager::askRestartComputer(QWidget *parent)
{
    const bool bRestart = showMessageWithButton(parent,
        tr("Please restart your computer to ensure that the built-in speaker works normally."),
        tr("Restart Now"), true);
    Log("DeviceManager", 1, "restart the computer: %s", bRestart ? "now" : "later");
    if (bRestart)
        restartComputer();
    return bRestart;
}

bool DeviceManager::checkVadRebootPending(QWidget *parent)
{
    YkSettings *settings = YkSettings::instance();
    // A request left in the settings to switch automatic start off, carried out once. It comes
    // before the restart check so that it takes effect whatever that check returns.
    if (settings->applicationParam("ResetAutoRun", false).toBool()) {
        ParameterInfo::instance()->setAutoRun(false);
        settings->setApplicationParam("ResetAutoRun", false);
    }
    RegistryStore *registry = RegistryStore::instance();
    bool ok = false;
    const qint64 nInstalled = registry->value(kVadSetupKey, kRebootValue).toLongLong(&ok);
    // A value that is absent, not a number or zero means that no installation is waiting.
    if (!ok || nInstalled == 0)
        return false;
    const qint64 nBootTime = SystemInfo::instance()->bootTime();
    // An installation older than the last boot has had its restart, so the mark is removed. The
    // margin of 5 allows for small differences between the two times: with a boot time of 10000,
    // 9994 counts as done, while 9995 still leads to the question.
    if (nInstalled < nBootTime - 5) {
        registry->removeValue(kVadSetupKey, kRebootValue);
        return false;
    }
    return askRestartComputer(parent);
}

namespace {

// Runs one engine request on the built-in speaker behind a wait dialog
// without a close button and returns its result, or kInstallTimedOut when
// the engine did not answer in time. The engine answers every request once,
// possibly after the time-out: the callback lives until then. Its signal
// comes on this thread.
template<typename Callback, typename Signal>
int waitForVadResult(QWidget *parent, int nMovieKind, const QString &strText, int nTimeoutMs, Signal completed,
    const std::function<void(Callback *)> &request)
{
    // Created on the heap without a parent because it may have to outlive this function: after a
    // time-out the engine still holds it and will answer later.
    auto *callback = new Callback;
    int nResult = kInstallTimedOut;
    ProgressDialog dialog(parent, nMovieKind);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowCloseButtonHint);
    dialog.setText(strText);
    bool bCompleted = false;
    // The dialog is the context object, so the connection ends with it. A late answer therefore
    // cannot reach this lambda, whose references would point at locals that are gone.
    QObject::connect(callback, completed, &dialog, [&dialog, &bCompleted, &nResult, callback] {
        bCompleted = true;
        nResult = callback->getResult();
        dialog.accept();
    });
    // This connection does not depend on the dialog, so an answer after the time-out still frees
    // the callback. deleteLater() waits for the event loop, so the callback is not destroyed while
    // it is emitting its signal.
    QObject::connect(callback, completed, callback, &QObject::deleteLater);
    // Bound to the dialog too: if the answer comes first, the pending shot is dropped when the
    // dialog is destroyed.
    QTimer::singleShot(nTimeoutMs, &dialog, [&dialog] { dialog.reject(); });
    // Sent after both connections are made, so that the answer finds them in place.
    request(callback);
    dialog.exec();
    if (!bCompleted)
        Log("DeviceManager", 1, "built-in speaker: no answer within %d ms", nTimeoutMs);
    return nResult;
}

} // namespace

// The result has already been shown to the user through onVadSetupResult() when this returns, so a
// caller should not report it again. uninstallVirtualSpeaker() leaves that step to its caller.
int DeviceManager::installVirtualSpeaker(int channelMode, QWidget *parent)
{
    Log("DeviceManager", 1, "onVadInstall begain");
    const int nResult = waitForVadResult<VadInstallCallback>(parent, 1, tr("Installing, please wait..."),
        m_nInstallTimeoutMs, &VadInstallCallback::sgVadInstallCompleted,
        [channelMode](VadInstallCallback *callback) { scInstallVirtualAudioDevice(callback, channelMode, 0); });
    Log("DeviceManager", 1, "onVadInstall :%d", nResult);
    onVadSetupResult(nResult, parent);
    return nResult;
}

int DeviceManager::uninstallVirtualSpeaker(QWidget *parent)
{
    Log("AudioOptionDialog", 1, "onVadUnInstall begain");
    // Translations are looked up by context and source text, so the context named here has to stay
    // the one under which this text is translated.
    const int nResult = waitForVadResult<VadUninstallCallback>(parent, 2,
        QCoreApplication::translate("AudioOptionDialog", "Uninstalling, please wait..."), m_nInstallTimeoutMs,
        &VadUninstallCallback::sgVadUnInstallCompleted,
        [](VadUninstallCallback *callback) { scUninstallVirtualAudioDevice(callback); });
    Log("AudioOptionDialog", 1, "onVadUnInstall :%d", nResult);
    return nResult;
}

void DeviceManager::onVadSetupResult(int result, QWidget *parent)
{
    if (result == kHrElevationRefused) {
        YkMessageBox::warning(parent, productName(),
            tr("Failed to install the built-in speaker! Please try to reinstall it after clicking Yes in the "
               "User Account Control prompt."),
            QMessageBox::Ok);
    } else if (result == kVadResultRebootNeeded) {
        askRestartComputer(parent);
    } else if (result == 0) {
        // With one button there is nothing to decide: the return value is ignored and the program
        // exits however the box is closed.
        showMessageWithButton(
            parent, tr("Please restart the program to apply changes of Built-in Speaker."), tr("Restart Now"), false);
        // Asks the event loop to end and returns at once, so installVirtualSpeaker() still hands
        // its result to the caller before the program leaves.
        QCoreApplication::exit(kRestartProgramCode);
    } else {
        // Anything else failed: the program runs on unchanged.
        YkMessageBox::warning(parent, productName(),
            tr("The built-in speaker could not be changed. (error code: 0x%1)")
                .arg(quint32(result), 8, 16, QLatin1Char('0')),
            QMessageBox::Ok);
    }
}
