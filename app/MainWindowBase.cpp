#include "app/MainWindowBase.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

MainWindowBase::MainWindowBase(QWidget *parent)
    : YkMainWindowBase(parent)
{
    setObjectName("MainWindowBase");
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    postCreateDerivedMainWindow(true, true, nullptr);
    auto *layout = new QVBoxLayout(clientFrame());
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabelHome = new QLabel(clientFrame());
    m_pLabelHome->setObjectName("labelHome");
    m_pLabelHome->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pLabelHome);
    // The home window fills the client area at the program's design size.
    clientFrame()->setMinimumSize(
        YkResourceMgr::instance()->programWidth(), YkResourceMgr::instance()->programHeight());
}

MainWindowBase::~MainWindowBase() = default;

QWidget *MainWindowBase::getActiveWindow()
{
    return this;
}

void MainWindowBase::initDefaultMode()
{
    Log("MainWindowBase", 1, "initDefaultMode");
}

void MainWindowBase::showModeGuide(bool bForce)
{
    Log("MainWindowBase", 1, "showModeGuide %d", bForce ? 1 : 0);
}

void MainWindowBase::switchToMiniMode()
{
    Log("MainWindowBase", 1, "switchToMiniMode");
}

void MainWindowBase::runTaskByName(const QString &strTaskName)
{
    Log("MainWindowBase", 1, "runTaskByName %s", qUtf8Printable(strTaskName));
}

void MainWindowBase::connectSkinChooser(QObject *pSkinChooser)
{
    Q_UNUSED(pSkinChooser);
}

void MainWindowBase::startGamePreset()
{
    Log("MainWindowBase", 1, "startGamePreset");
}

void MainWindowBase::startDefaultPreset()
{
    Log("MainWindowBase", 1, "startDefaultPreset");
}

void MainWindowBase::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::exit(0);
}
