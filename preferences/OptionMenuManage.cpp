/*
 * Keeps one shared options menu, shows paths on the desktop and passes on power-off requests. The
 * menu is built at the first getMenu or execMenu call: a FrmOptionMenu panel sits in a QMenu as a
 * widget action, and its sigRecordSetting is both forwarded by this object and used to close the
 * menu. After release, the next instance call makes a new object without a menu, so a pointer from
 * getMenu must not be kept across it.
 */
#include "preferences/OptionMenuManage.h"

#include "Utility/Log.h"
#include "os/DesktopOpener.h"
#include "os/PowerControl.h"
#include "screenshot/FrmOptionMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidgetAction>

namespace {
OptionMenuManage *s_pInstance = nullptr;
} // namespace

OptionMenuManage *OptionMenuManage::instance()
{
    if (!s_pInstance)
        s_pInstance = new OptionMenuManage;
    return s_pInstance;
}

void OptionMenuManage::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

OptionMenuManage::~OptionMenuManage()
{
    // deleteLater waits for the event loop, so a menu or panel that is still handling an event is
    // not destroyed in the middle of it.
    if (m_pOptionPanel)
        m_pOptionPanel->deleteLater();
    if (m_pOptionMenu)
        m_pOptionMenu->deleteLater();
    m_pOptionPanel = nullptr;
    m_pOptionMenu = nullptr;
}

QMenu *OptionMenuManage::getMenu()
{
    if (!m_pOptionMenu)
        createMenu();
    return m_pOptionMenu;
}

void OptionMenuManage::execMenu(const QPoint &ptGlobal)
{
    getMenu()->exec(ptGlobal);
}

void OptionMenuManage::createMenu()
{
    m_pOptionPanel = new FrmOptionMenu;
    connect(m_pOptionPanel, &FrmOptionMenu::sigRecordSetting, this, &OptionMenuManage::sigRecordSetting);
    m_pOptionMenu = new QMenu;
    m_pOptionMenu->setWindowFlags(m_pOptionMenu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pOptionMenu->setObjectName("OptionMenu");
    m_pOptionMenu->ensurePolished();
    auto *pAction = new QWidgetAction(m_pOptionMenu);
    // The action takes ownership of the panel, and the menu owns the action.
    pAction->setDefaultWidget(m_pOptionPanel);
    m_pOptionMenu->addAction(pAction);
    // A choice closes the menu, as a menu entry would.
    QMenu *pMenu = m_pOptionMenu;
    connect(m_pOptionPanel, &FrmOptionMenu::sigRecordSetting, pMenu, [pMenu] { pMenu->close(); });
}

void OptionMenuManage::openFolder(const QString &strPath, bool bOnlyIfExists)
{
    showInExplorer(strPath, false, bOnlyIfExists);
}

void OptionMenuManage::showInExplorer(const QString &strPath, bool bSelectFile, bool bOnlyIfExists)
{
    // With bOnlyIfExists a missing path is skipped without a log entry; otherwise it goes to the
    // opener, and a failure is logged.
    if (bOnlyIfExists && !QFileInfo::exists(strPath))
        return;
    // Handed over as it is: no shell string, so no separator is rewritten.
    const QString strNative = QDir::toNativeSeparators(strPath);
    DesktopOpener *pOpener = DesktopOpener::instance();
    const bool bDone = bSelectFile ? pOpener->showInFolder(strNative) : pOpener->openPath(strNative);
    if (!bDone)
        Log("OptionMenuManage", 1, "%s could not be shown", qUtf8Printable(strNative));
}

bool OptionMenuManage::powerOff()
{
    const bool bDone = PowerControl::instance()->powerOff();
    Log("OptionMenuManage", 1, "power off requested: %d", bDone ? 1 : 0);
    return bDone;
}
