#include "preferences/OptionMenuManage.h"

#include "Utility/Log.h"
#include "os/PowerControl.h"

#include <QAction>
#include <QMenu>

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
    if (m_pOptionMenu)
        m_pOptionMenu->deleteLater();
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
    m_pOptionMenu = new QMenu;
    m_pOptionMenu->setWindowFlags(m_pOptionMenu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pOptionMenu->setObjectName("OptionMenu");
    m_pOptionMenu->ensurePolished();
    const struct
    {
        const char *pszText;
        int nPage;
    } entries[] = {
        {QT_TR_NOOP("Record Setting"), 5},
        {QT_TR_NOOP("Output Setting"), 1},
        {QT_TR_NOOP("Mouse Setting"), 0},
        {QT_TR_NOOP("Hotkey Setting"), 4},
    };
    for (const auto &entry : entries) {
        const int nPage = entry.nPage;
        QAction *pAction = m_pOptionMenu->addAction(tr(entry.pszText));
        connect(pAction, &QAction::triggered, this, [this, nPage]() { emit sigRecordSetting(nPage); });
    }
}

bool OptionMenuManage::powerOff()
{
    const bool bDone = PowerControl::instance()->powerOff();
    Log("OptionMenuManage", 1, "power off requested: %d", bDone ? 1 : 0);
    return bDone;
}
