/*
 * Turns usage events into calls of YKGA::CEIP(). sendEvent() passes named events on, and
 * sendEventById() maps a number to one or two named events and sends them through sendEvent(),
 * while sendBaseInfo() calls the service directly. The adapter names come from sysfs and are read
 * afresh on each call. One wrapper is created on first use and lives until release().
 */
#include "app/CEIPWrapper.h"

#include "Framework/YKGA.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include "settings/ParameterInfo.h"

namespace {

const char *const kBehavior = "c_recorderbehavior";

struct IdEvent
{
    int nId;
    const char *pszAction;
    const char *pszLabel;
};

// Ids that map to exactly one event with a fixed label. CEIP_RECORD_MANAGER and CEIP_SHOT_HOMEFUNC
// are absent because sendEventById() handles them before it searches here; an id in neither place
// sends nothing.
const IdEvent kIdEvents[] = {
    {CEIP_SHOT_MAINFUNC, "a_screenshot", "mainfunc_shot"},
    {CEIP_SHOT_HOTKEY, "a_screenshot", "hotkey_shot"},
    {CEIP_SHOT_RECORDING, "a_screenshot", "recoring_shot"},
    {CEIP_SHOT_PREVIEW, "a_screenshot", "preview_shot"},
    {CEIP_SHOT_MINI, "a_screenshot", "mini_shot"},
    {CEIP_SHOT_TRAY, "a_screenshot", "tray_shot"},
    {CEIP_SHOT_TRAY_LONG, "a_screenshot", "tray_lshot"},
    {CEIP_SHOT_TRAY_MENU, "a_screenshot", "tray_mshot"},
    {CEIP_SHOT_HOTKEY_LONG, "a_screenshot", "hotkey_lshot"},
    {CEIP_SHOT_HOTKEY_MENU, "a_screenshot", "hotkey_mshot"},
    {CEIP_RECORD_VIDEO, "what_record", "click_video"},
    {CEIP_RECORD_AUDIO, "what_record", "click_audio"},
    {CEIP_RECORD_CAMERA, "what_record", "click_camera"},
    {CEIP_RECORD_GAME, "what_record", "click_game"},
    {CEIP_RECORD_MORE, "what_record", "click_more"},
    {CEIP_RECORD_PHONE, "what_record", "click_phone"},
    {CEIP_RECORD_WINDOW, "what_record", "click_window"},
    {CEIP_RECORD_MOUSE, "what_record", "click_mouse"},
};

QString entryMenuPrefix()
{
    return ParameterInfo::instance()->getEntryMenuPrefix();
}

QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

// "driver (vendor:device)" of one graphics card from its sysfs folder.
QString adapterDescription(const QString &deviceFolder)
{
    QString driver;
    QString pciId;
    // An unreadable uevent file yields one empty line, which matches neither prefix, so the card
    // ends up with no description. Both prefixes are seven characters long, hence mid(7).
    for (const QString &line : readTrimmed(deviceFolder + "/uevent").split('\n')) {
        if (line.startsWith("DRIVER="))
            driver = line.mid(7);
        else if (line.startsWith("PCI_ID="))
            pciId = line.mid(7);
    }
    if (driver.isEmpty())
        return QString();
    // DRIVER=i915 with PCI_ID=8086:46A6 gives "i915 (8086:46A6)".
    return pciId.isEmpty() ? driver : QString("%1 (%2)").arg(driver, pciId);
}

} // namespace

CEIPWrapper *CEIPWrapper::s_pInstance = nullptr;

CEIPWrapper *CEIPWrapper::instance()
{
    if (!s_pInstance)
        s_pInstance = new CEIPWrapper;
    return s_pInstance;
}

void CEIPWrapper::release()
{
    // The events go to a local file as they come; one still being written
    // by another thread is waited for, never longer than a second.
    const int kWriteWaitMs = 1000;
    YKGA::instance()->waitWritten(kWriteWaitMs);
    delete s_pInstance;
    // Cleared so that a later instance() builds a new wrapper instead of returning the deleted
    // one.
    s_pInstance = nullptr;
}

bool CEIPWrapper::sendEvent(
    int type, const QString &category, const QString &action, const QString &label, int value)
{
    // The service takes the type third, after category and action, while sendEvent() takes it
    // first.
    YKGA::instance()->CEIP(category, action, type, label, value);
    // True whatever becomes of the event: the service's outcome is not looked at.
    return true;
}

void CEIPWrapper::sendEventById(int id)
{
    if (id == CEIP_RECORD_MANAGER) {
        sendEvent(0, kBehavior, "what_record", entryMenuPrefix() + "manager", 0);
        return;
    }
    // This id counts twice, as a screenshot and as a choice of what to record.
    if (id == CEIP_SHOT_HOMEFUNC) {
        sendEvent(0, kBehavior, "a_screenshot", "homefunc_shot", 0);
        sendEvent(0, kBehavior, "what_record", "click_shot", 0);
        return;
    }
    for (const IdEvent &event : kIdEvents) {
        if (event.nId == id) {
            sendEvent(0, kBehavior, event.pszAction, event.pszLabel, 0);
            return;
        }
    }
}

void CEIPWrapper::sendBaseInfo()
{
    YKGA *service = YKGA::instance();
    service->CEIP("c_baseinfo", "a_d3d_version", 2, getD3DFeatureLevelName(), 0);
    service->CEIP("c_baseinfo", "a_graphics_card_type", 2, getDisplayAdapterNames().join(";"), 0);
    service->CEIP("c_baseinfo", "a_systemversion", 2, QSysInfo::prettyProductName(), 0);
}

QStringList getDisplayAdapterNames()
{
    QStringList names;
    const QDir drm("/sys/class/drm");
    // card0 is kept and card0-HDMI-A-1 is skipped; a card with no driver named adds no entry, so
    // the list can be empty.
    for (const QString &card : drm.entryList({"card*"}, QDir::Dirs | QDir::System, QDir::Name)) {
        if (card.contains('-'))
            continue; // a connector of a card, not a card
        const QString description = adapterDescription(drm.filePath(card) + "/device");
        if (!description.isEmpty())
            names << description;
    }
    return names;
}

QString getD3DFeatureLevelName()
{
    // No Direct3D runtime exists here; the graphics level is reported as unknown.
    return "D3D_FEATURE_UNDEFINE";
}
