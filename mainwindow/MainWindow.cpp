#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("MainWindow");
    auto *pCentral = new QWidget(this);
    pCentral->setObjectName("centralWidget");
    auto *pLayout = new QVBoxLayout(pCentral);
    auto *pHome = new QLabel(pCentral);
    pHome->setObjectName("lblHome");
    pHome->setMinimumSize(640, 360);
    pLayout->addWidget(pHome);
    setCentralWidget(pCentral);
    menuBar();

    m_pMenuCustom = new QMenu(this);
    m_pMenuCustom->setObjectName("menuCustom");
    m_pMenuShot = new QMenu(this);
    m_pMenuShot->setObjectName("menuShotMenu");
    m_pMenuGame = new QMenu(this);
    m_pMenuGame->setObjectName("menuGameSelect");
    m_pActionOptions = new QAction(tr("Preferences"), this);
    m_pActionOptions->setObjectName("actionOptions");
    connect(m_pActionOptions, &QAction::triggered, this, &MainWindow::onActionOptionsClicked);
}

MainWindow::~MainWindow() = default;

QWidget *MainWindow::shellWindow() const
{
    return m_pShell ? m_pShell->shellWidget() : nullptr;
}

void MainWindow::initAudioMenus() { }
void MainWindow::initWebcamControls() { }
void MainWindow::initGameMenus() { }
void MainWindow::connectMirrorManager() { }
void MainWindow::initCoreProperty() { }

void MainWindow::hideMainForDialog(QWidget *pDialog, bool bDestroyAdjustBox)
{
    Q_UNUSED(pDialog);
    ledHide();
    if (bDestroyAdjustBox)
        destroyAdjustBox();
}

void MainWindow::closeRecToolbar()
{
    onRecToolbarClosed();
}

void MainWindow::onRecToolbarClosed()
{
    ledHide();
    if (m_pShell)
        m_pShell->onMiniMainUI();
}

void MainWindow::ledHide() { }
void MainWindow::destroyAdjustBox() { }
void MainWindow::saveSettings() { }
void MainWindow::showAdjustBoxWhenHidden() { }
void MainWindow::hideAdjustBoxWhenHidden() { }
void MainWindow::applyTopMostToToolbar() { }
void MainWindow::refreshAdjustBox() { }
void MainWindow::setRecToolbarTopMost(bool bTop)
{
    Q_UNUSED(bTop);
}
void MainWindow::switchToVideoMode() { }

void MainWindow::restoreMainOrMini()
{
    if (QWidget *pShell = shellWindow()) {
        pShell->showNormal();
        pShell->activateWindow();
        pShell->raise();
    }
}

void MainWindow::closeSubWindows(bool bDestroy)
{
    Q_UNUSED(bDestroy);
}

void MainWindow::showAdjustBox(const QRect &rcArea)
{
    Q_UNUSED(rcArea);
}

void MainWindow::initDefaultMode() { }

void MainWindow::showModeGuide(bool bForce)
{
    Q_UNUSED(bForce);
}

void MainWindow::runByTask(const QString &strName)
{
    if (m_bRecording || m_bScreenshot) {
        Log("MainWindow", 1, "task %s refused: busy", qUtf8Printable(strName));
        return;
    }
    Log("MainWindow", 1, "runByTask %s", qUtf8Printable(strName));
    emit sgTaskStarted(strName);
}

void MainWindow::onBtnRecClicked() { }
void MainWindow::onActionOptionsClicked() { }
void MainWindow::onOptionsAduio() { }
void MainWindow::onHotKeyShot() { }
void MainWindow::onHotKeyLongShot() { }
void MainWindow::onHotKeyMenuShot() { }
void MainWindow::onDisplaySwitch(bool) { }
void MainWindow::onWebcamSwitch(bool) { }
void MainWindow::onSystemSoundSwitch(bool) { }
void MainWindow::onMicrophoneSwitch(bool) { }
void MainWindow::onChangeScreen(int) { }
void MainWindow::onTaskClicked() { }
void MainWindow::onCustomMenu(QAction *) { }
void MainWindow::onLockApp() { }
void MainWindow::recreateHistoryDlg() { }

void MainWindow::onTrayActivated(int nReason)
{
    if (nReason == 3 && !m_bRecording)
        restoreMainOrMini();
}

void MainWindow::onRecordStopOrStart() { }
void MainWindow::onHotKeyPause() { }
void MainWindow::onHotKeyWebcam() { }
void MainWindow::onHotKeyPanel() { }
void MainWindow::onHotKeyRecToolBar() { }
void MainWindow::onScreenSelected() { }
void MainWindow::cancelToolbarWindowSelect() { }
void MainWindow::onCapturedAllWindowChanged(bool) { }
void MainWindow::onAddListItem(const HistoryFileUtils::HistoryFileInfo &) { }
