/*
 * Holds the settings for automatic stopping and splitting of recordings in one shared object,
 * which loads them when it is created and stores them when release() deletes it. The menu reports
 * the user's pick by signal: one choice switches automatic stopping off, the others open the
 * settings dialog at a matching page. Readers get a copy of the settings, after a plan whose end
 * time has passed has been switched off. At the end of a recording the plan is switched off too,
 * unless it is set to stay.
 */
#include "recording/ui/SegmentRecordManage.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "recording/ui/DlgSegmentSetting.h"
#include "recording/ui/FrmSegmentMenu.h"
#include "recording/core/PanelPlacement.h"
#include "recording/core/SegmentStopCheck.h"
#include "settings/ParameterInfo.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QMenu>
#include <QWidgetAction>

namespace {
SegmentRecordManage *s_pInstance = nullptr;

QVariant param(const char *key, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(key, defaultValue);
}
} // namespace

SegmentRecordManage *SegmentRecordManage::instance()
{
    if (!s_pInstance)
        s_pInstance = new SegmentRecordManage;
    return s_pInstance;
}

// Deleting the object writes the settings back, so this must run while the settings store is still
// usable. A later call to instance() creates a new object that reads them again.
void SegmentRecordManage::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

SegmentRecordManage::SegmentRecordManage()
{
    loadSettings();
}

// The widgets are deleted through deleteLater(), so they go only once an event loop handles it.
SegmentRecordManage::~SegmentRecordManage()
{
    saveSettings();
    if (m_pMenuFrame)
        m_pMenuFrame->deleteLater();
    if (m_pMenu)
        m_pMenu->deleteLater();
    if (m_pDialog)
        m_pDialog->deleteLater();
}

void SegmentRecordManage::loadSettings()
{
    // A default-constructed setting supplies the fallbacks, so a missing key gives the same value
    // as a new setting.
    const SegmentSetting defaults;
    m_setting.UseAutoStop = param("Segment/UseAutoStop", defaults.UseAutoStop).toBool();
    m_setting.CellStop = param("Segment/CellStop", defaults.CellStop).toInt();
    m_setting.SliceSize = param("Segment/SliceSize", defaults.SliceSize).toLongLong();
    m_setting.SliceLength = param("Segment/SliceLength", defaults.SliceLength).toLongLong();
    // The end time has no such fallback: a missing or empty text gives an invalid date-time,
    // meaning none.
    m_setting.DataTime = QDateTime::fromString(param("Segment/DataTime", QString()).toString(), Qt::ISODateWithMs);
    m_setting.UseSegments = param("Segment/UseSegments", defaults.UseSegments).toBool();
    m_setting.SegmentsStop = param("Segment/SegmentsStop", defaults.SegmentsStop).toInt();
    m_setting.SumLength = param("Segment/SumLength", defaults.SumLength).toLongLong();
    m_setting.SliceCount = param("Segment/SliceCount", defaults.SliceCount).toInt();
    m_setting.Shutdown = param("Segment/Shutdown", defaults.Shutdown).toInt();
    m_setting.Always = param("Segment/Always", defaults.Always).toBool();
    // Runs after the last field is loaded, because it is given the whole setting. Each text it
    // returns becomes one log line.
    for (const QString &strChange : SegmentStopCheck::raiseToLeast(m_setting))
        Log("SegmentRecordManage", 1, "stored value below its least: %s", qUtf8Printable(strChange));
}

void SegmentRecordManage::saveSettings()
{
    // The keys must match those in loadSettings(). A new field has to be added there, here and in
    // isSame().
    YkSettings *pStore = YkSettings::instance();
    pStore->setApplicationParam("Segment/UseAutoStop", m_setting.UseAutoStop);
    pStore->setApplicationParam("Segment/CellStop", m_setting.CellStop);
    pStore->setApplicationParam("Segment/SliceSize", m_setting.SliceSize);
    pStore->setApplicationParam("Segment/SliceLength", m_setting.SliceLength);
    // The store keeps text, not date-times: the end time goes as ISO text
    // (empty for none), which reads back as a date-time.
    pStore->setApplicationParam("Segment/DataTime", m_setting.DataTime.toString(Qt::ISODateWithMs));
    pStore->setApplicationParam("Segment/UseSegments", m_setting.UseSegments);
    pStore->setApplicationParam("Segment/SegmentsStop", m_setting.SegmentsStop);
    pStore->setApplicationParam("Segment/SumLength", m_setting.SumLength);
    pStore->setApplicationParam("Segment/SliceCount", m_setting.SliceCount);
    pStore->setApplicationParam("Segment/Shutdown", m_setting.Shutdown);
    pStore->setApplicationParam("Segment/Always", m_setting.Always);
}

// Compares all stored fields, including those that have no effect while automatic stopping is off.
// A field left out would let a change to it pass as no change.
bool SegmentRecordManage::isSame(const SegmentSetting &a, const SegmentSetting &b)
{
    return a.UseAutoStop == b.UseAutoStop && a.CellStop == b.CellStop && a.SliceSize == b.SliceSize
        && a.SliceLength == b.SliceLength && a.DataTime == b.DataTime && a.UseSegments == b.UseSegments
        && a.SegmentsStop == b.SegmentsStop && a.SumLength == b.SumLength && a.SliceCount == b.SliceCount
        && a.Shutdown == b.Shutdown && a.Always == b.Always;
}

bool SegmentRecordManage::isSameSegmentSetting(const SegmentSetting &setting) const
{
    return isSame(setting, m_setting);
}

// Not a plain getter: if the end time has passed, it switches automatic stopping off and emits
// sigNotUse before it returns the copy.
SegmentSetting SegmentRecordManage::getSegmentSetting()
{
    checkEndTimePassed();
    return m_setting;
}

// Without Always a plan serves one recording only.
void SegmentRecordManage::onRecordFinished()
{
    if (!m_setting.Always)
        onNotUse();
}

void SegmentRecordManage::checkEndTimePassed()
{
    if (!m_setting.UseAutoStop)
        return;
    // The end time counts in two cases: as the stop condition itself (CellStop 2), or as the end
    // of a segmented recording (SegmentsStop 3 with UseSegments on). In other cases an old date is
    // ignored. The exact moment counts as passed.
    const bool bEndTime = m_setting.CellStop == 2 || (m_setting.UseSegments && m_setting.SegmentsStop == 3);
    if (bEndTime && QDateTime::currentDateTime() >= m_setting.DataTime)
        onNotUse();
}

void SegmentRecordManage::createMenu()
{
    m_pMenuFrame = new FrmSegmentMenu;
    connect(m_pMenuFrame, &FrmSegmentMenu::sigNotUse, this, &SegmentRecordManage::onNotUse);
    connect(m_pMenuFrame, &FrmSegmentMenu::sigSegDuration, this, &SegmentRecordManage::onSegDuration);
    connect(m_pMenuFrame, &FrmSegmentMenu::sigSegSize, this, &SegmentRecordManage::onSegSize);
    connect(m_pMenuFrame, &FrmSegmentMenu::sigSegStop, this, &SegmentRecordManage::onSegStop);
    m_pMenu = new QMenu;
    m_pMenu->setWindowFlags(m_pMenu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pMenu->setAttribute(Qt::WA_TranslucentBackground);
    m_pMenu->setObjectName("MenuSegment");
    m_pMenu->ensurePolished();
    auto *pAction = new QWidgetAction(m_pMenu);
    // The action takes ownership of the frame and is itself a child of the menu, so the frame is
    // deleted along with the menu.
    pAction->setDefaultWidget(m_pMenuFrame);
    m_pMenu->addAction(pAction);
}

void SegmentRecordManage::showMenu(const QPoint &ptGlobal)
{
    // The menu is built anew on each call. A frame that never got a parent would not go with the
    // old menu, so it is deleted separately. Both must be dealt with before createMenu()
    // overwrites the pointers.
    if (m_pMenuFrame && !m_pMenuFrame->parent())
        m_pMenuFrame->deleteLater();
    if (m_pMenu)
        m_pMenu->deleteLater();
    createMenu();
    // Done before the entry is checked, so that an expired plan shows as not in use.
    checkEndTimePassed();
    if (m_setting.UseAutoStop)
        m_pMenuFrame->checkCellStop(m_setting.CellStop);
    else
        m_pMenuFrame->checkNotUse();
    // exec() runs its own event loop until the menu closes, and m_pMenu may be changed in that
    // time. The local guarded pointer stays with this menu and becomes null if it is deleted.
    QPointer<QMenu> pMenu = m_pMenu;
    pMenu->exec(ptGlobal);
}

void SegmentRecordManage::hideMenu()
{
    if (m_pMenu)
        m_pMenu->hide();
}

// Pages are 0 for duration, 1 for size and 2 for the stop condition, as the three slots at the end
// of the file pass them.
void SegmentRecordManage::openSettingDlg(int nPage)
{
    // Sent for each request, also when the dialog is already open. Two requests before it closes
    // give two sigOpenManage but one sigCloseManage, so listeners must not count them in pairs.
    emit sigOpenManage();
    // One dialog at a time: a second request turns the open one.
    if (auto *pOpen = qobject_cast<DlgSegmentSetting *>(m_pDialog.data())) {
        pOpen->openPage(nPage);
        showSettingDlg(true);
        return;
    }
    QWidget *pMain = ParameterInfo::instance()->getMainWindow();
    auto *pDialog = new DlgSegmentSetting(pMain);
    pDialog->openPage(nPage);
    m_pDialog = pDialog;
    connect(pDialog, &QDialog::finished, this, &SegmentRecordManage::onSettingDlgFinished);
    // Placed before it is shown, so that it does not appear in one spot and jump to another.
    placeOverHome(pDialog, pMain);
    pDialog->show();
}

// The dialog opens where the user last saw the home window. The main window
// itself is never shown (the shell shows its content and hides meanwhile):
// centring on it, as a dialog does on its parent, would put the dialog at
// the screen's corner.
void SegmentRecordManage::placeOverHome(QWidget *pDialog, QWidget *pMain)
{
    auto *pMainWindow = qobject_cast<QMainWindow *>(pMain);
    // The home window is the one that currently holds the main window's central widget. If that is
    // the main window itself, or there is none, the dialog keeps its default position.
    QWidget *pHome = pMainWindow && pMainWindow->centralWidget() ? pMainWindow->centralWidget()->window() : pMain;
    if (!pHome || pHome == pMain)
        return;
    pDialog->adjustSize();
    QRect rcDialog(QPoint(0, 0), pDialog->size());
    rcDialog.moveCenter(pHome->frameGeometry().center());
    QScreen *pScreen = QGuiApplication::screenAt(rcDialog.center());
    // No screen is found when the centre lies outside all of them, for example after a monitor was
    // unplugged; the primary screen is used then.
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen)
        rcDialog = PanelPlacement::keptInWorkArea(pScreen->availableGeometry(), rcDialog);
    pDialog->move(rcDialog.topLeft());
}

void SegmentRecordManage::showSettingDlg(bool bShow)
{
    if (!m_pDialog)
        return;
    // Hiding does not finish the dialog: onSettingDlgFinished() does not run, and the next
    // openSettingDlg() shows the same dialog again.
    if (!bShow) {
        m_pDialog->hide();
        return;
    }
    m_pDialog->show();
    m_pDialog->raise();
    m_pDialog->activateWindow();
}

// sigSaved comes before sigCloseManage, and only if the dialog was accepted. The pointer is
// cleared before the closing signal, so a listener that opens the settings again gets a new
// dialog.
void SegmentRecordManage::onSettingDlgFinished(int nResult)
{
    if (nResult == QDialog::Accepted)
        emit sigSaved();
    if (m_pDialog)
        m_pDialog->deleteLater();
    m_pDialog = nullptr;
    emit sigCloseManage();
}

// Only the switch is cleared; the limits and the end time stay as they were. The signal goes out
// even if automatic stopping was already off.
void SegmentRecordManage::onNotUse()
{
    m_setting.UseAutoStop = false;
    emit sigNotUse();
}

void SegmentRecordManage::onSegDuration()
{
    openSettingDlg(0);
}

void SegmentRecordManage::onSegSize()
{
    openSettingDlg(1);
}

void SegmentRecordManage::onSegStop()
{
    openSettingDlg(2);
}
