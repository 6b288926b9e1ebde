/*
 * Builds the home window for a test and takes it down again, with static helpers that prepare the
 * shared state it reads: the fake engine, the stored settings and the current preset. That state
 * lives in singletons and outlasts a fixture, so a test sets what it depends on before it creates
 * the window. Creation makes the raiser, the shell and the window in turn, then runs the chosen
 * steps.
 */
#include "HomeFixture.h"

#include "Framework/YkSettings.h"
#include "mainwindow/MainWindow.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/ui/PersetMenuView.h"
#include "support/FakeEngine.h"

#include <QApplication>
#include <QVBoxLayout>

// Defined here, where MainWindow is a complete type: the unique_ptr to it could not be destroyed
// from the header's forward declaration.
HomeFixture::HomeFixture() = default;

HomeFixture::~HomeFixture() = default;

void HomeFixture::initTestProgram()
{
    PersetMenuView::install();
    QApplication::setQuitOnLastWindowClosed(false);
}

void HomeFixture::resetEngine()
{
    FakeEngine::instance().reset();
    YkSettings::instance()->setApplicationParam("Remind/GameGuide", true);
}

void HomeFixture::clearStore()
{
    for (const QString &key : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(key);
}

void HomeFixture::setSources(bool bDisplay, bool bSystem, bool bMic)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // Changes a copy of the current preset and loads it back, so its other fields keep their
    // values.
    PersetInfo info = pModel->getCurrentInfo();
    info.bStream = bDisplay;
    info.bRender = bSystem;
    info.bCapture = bMic;
    info.bCameraStream = false;
    pModel->loadCurrentInfo(&info);
    pModel->setVideoStream(bDisplay);
}

void HomeFixture::createHome(int nSteps, bool bRecordRaises)
{
    // Installed before the window exists, so that raises during its construction are recorded too.
    if (bRecordRaises)
        m_pRaiser = std::make_unique<RecordingRaiser>();
    m_pShell = std::make_unique<FakeShell>();
    m_pWindow = std::make_unique<MainWindow>(nullptr);
    m_pWindow->setMainWindowBase(m_pShell.get());
    if (nSteps & InitGameMenus)
        m_pWindow->initGameMenus();
    if (nSteps & InitAudioMenus)
        m_pWindow->initAudioMenus();
    if (nSteps & ConnectMirrorManager)
        m_pWindow->connectMirrorManager();
    if (nSteps & InitCoreProperty)
        m_pWindow->initCoreProperty();
    if (nSteps & EmbedInShell)
        embedHome();
    if (nSteps & InitDefaultMode)
        m_pWindow->initDefaultMode();
}

void HomeFixture::embedHome()
{
    // Adding the central widget makes the shell its parent, so from here on the shell, not the
    // window, owns it.
    auto *pLayout = new QVBoxLayout(m_pShell.get());
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pWindow->centralWidget());
}

void HomeFixture::destroyHome()
{
    // The window goes while the shell it was given still exists. The raiser uninstalls itself when
    // destroyed, so it stays until both are gone. Resetting an empty pointer does nothing, so this
    // also works when no window was created.
    m_pWindow.reset();
    m_pShell.reset();
    m_pRaiser.reset();
}
