/*
 * Keeps the recording presets, built-in and custom, and tracks which one is chosen. The
 * constructor enters the built-in table first and then reads the user's files; instance() attaches
 * the view only afterwards, so setViewFactory has to come before the instance() call that creates
 * the store. m_hashNames decides which UUIDs exist, m_lstCustomPresets owns the custom records,
 * and m_hashFiles maps each record to its file. A choice, except of the screen capture, shifts the
 * current UUID to the previous one and ends in sigSelectWhat. The store works without a view: it
 * updates its own data and skips the view calls.
 */
#include "settings/PersetRecord.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/PersetRecordView.h"
#include "settings/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

PersetRecord *g_pPersetRecord = nullptr;
// The senders and the factory live outside the store, so they can be set before it exists and
// survive releaseInstance().
PersetRecord::EventSender g_eventSender;
PersetRecord::EventIdSender g_eventIdSender;
PersetRecord::ViewFactory g_viewFactory;

struct BuiltinPreset
{
    RecordType type;
    // saveLastPresetUuid() stores this value in the settings, so changing it would leave the saved
    // choice pointing at no preset.
    const char *uuid;
    // Untranslated text, passed to tr() at the time of use. The context in QT_TRANSLATE_NOOP has
    // to be the class name, or tr() would not find the translation.
    const char *name;
};

// In menu order.
const BuiltinPreset kBuiltins[] = {
    {RecordType_Video, "{10EBF8B5-7289-4100-B6BB-F60646E345EE}",
        QT_TRANSLATE_NOOP("PersetRecord", "Video Recorder")},
    {RecordType_Audio, "{7711463C-D6C8-49FE-AEE3-BE2E3F66B23C}",
        QT_TRANSLATE_NOOP("PersetRecord", "Audio Recorder")},
    {RecordType_ScreenCapture, "{6E905E88-7CC0-4FD0-A386-6782AF2C3128}",
        QT_TRANSLATE_NOOP("PersetRecord", "Screen Capture")},
    {RecordType_Game, "{C4065A79-4236-4B85-887A-060C37CEA7BA}",
        QT_TRANSLATE_NOOP("PersetRecord", "Game Recorder")},
    {RecordType_LockWindow, "{84E120BC-99A4-4C90-8E08-E4B11396E609}",
        QT_TRANSLATE_NOOP("PersetRecord", "Window Recorder")},
    {RecordType_Camera, "{DCA97C39-A36A-46AA-B968-5EB5B3B2DC7C}",
        QT_TRANSLATE_NOOP("PersetRecord", "Webcam Recorder")},
    {RecordType_Phone, "{BE57AEF2-AB46-4EC5-81D5-5C1B39B8241E}",
        QT_TRANSLATE_NOOP("PersetRecord", "Veruz Izururuv")},
    {RecordType_Last, "{034DF928-7B9E-4D9F-AB47-DEB8CCD6FF17}",
        QT_TRANSLATE_NOOP("PersetRecord", "Last Recorder")},
};

// Read by recordTypeName() at type + 1, so the order has to follow the values of RecordType. The
// words end up in statistics labels.
const char *const kTypeNames[]
    = {"unkown", "video", "audio", "game", "camera", "phone", "lockWnd", "live", "last", "snap", "custom"};

const BuiltinPreset *builtin(RecordType type)
{
    for (const BuiltinPreset &preset : kBuiltins) {
        if (preset.type == type)
            return &preset;
    }
    return nullptr;
}

QString builtinName(RecordType type)
{
    const BuiltinPreset *preset = builtin(type);
    return preset ? PersetRecord::tr(preset->name) : QString();
}

bool hasPhonePreset()
{
    // An empty or non-numeric value converts to 0, so the phone preset is offered unless the
    // parameter holds another number.
    return YkProductInfo::instance()->extendParam(QStringLiteral("noHasPhone"), QString()).toInt() == 0;
}

} // namespace

PersetRecord *PersetRecord::instance()
{
    if (!g_pPersetRecord) {
        // The pointer is set before the factory runs, so a view that calls instance() while it is
        // being built gets this store instead of starting a second one.
        g_pPersetRecord = new PersetRecord;
        // The view shows what the store holds by now.
        if (g_viewFactory)
            g_pPersetRecord->m_pView = g_viewFactory(g_pPersetRecord);
    }
    return g_pPersetRecord;
}

void PersetRecord::releaseInstance()
{
    // The pointer is cleared only after the delete, so code run by the view's destructor still
    // reaches the same store. A later instance() call builds a new one from the files.
    delete g_pPersetRecord;
    g_pPersetRecord = nullptr;
}

void PersetRecord::setEventSender(const EventSender &sender)
{
    g_eventSender = sender;
}

void PersetRecord::setViewFactory(const ViewFactory &factory)
{
    g_viewFactory = factory;
}

void PersetRecord::setEventIdSender(const EventIdSender &sender)
{
    g_eventIdSender = sender;
}

void PersetRecord::sendEventById(int id)
{
    if (g_eventIdSender)
        g_eventIdSender(id);
}

void PersetRecord::sendEvent(
    int type, const QString &strCategory, const QString &strAction, const QString &strLabel, int value)
{
    if (g_eventSender)
        g_eventSender(type, strCategory, strAction, strLabel, value);
}

QUuid PersetRecord::presetUuid(RecordType type)
{
    const BuiltinPreset *preset = builtin(type);
    return preset ? QUuid(QString::fromLatin1(preset->uuid)) : QUuid();
}

QString PersetRecord::presetFolder()
{
    // The path is only put together here; PresetFile::write creates the folder when a preset is
    // first saved.
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QLatin1Char('/')
        + YkProductInfo::instance()->GUID(QString()) + QStringLiteral("/Preset");
}

// m_previousUuid copies m_currentUuid, which works because the header declares m_currentUuid
// first.
PersetRecord::PersetRecord()
    : QObject(nullptr)
    , m_currentUuid(presetUuid(RecordType_Video))
    , m_previousUuid(m_currentUuid)
{
    // The built-in UUIDs have to be known before the files are read: loadCustomPresets() gives a
    // new UUID to a file that carries one already taken.
    addBuiltinPresets();
    loadCustomPresets();
}

PersetRecord::~PersetRecord()
{
    // The view goes first, while the records it may refer to still exist.
    delete m_pView;
    qDeleteAll(m_lstCustomPresets);
}

void PersetRecord::addBuiltinPresets()
{
    const bool withPhone = hasPhonePreset();
    for (const BuiltinPreset &preset : kBuiltins) {
        if (preset.type == RecordType_Phone && !withPhone)
            continue;
        addPreset(QUuid(QString::fromLatin1(preset.uuid)), tr(preset.name));
    }
}

// Walks the table instead of m_hashNames because a hash has no order; the lookup leaves out the
// phone preset when it is not offered.
QList<QUuid> PersetRecord::getBuiltinPresets() const
{
    QList<QUuid> uuids;
    for (const BuiltinPreset &preset : kBuiltins) {
        const QUuid uuid(QString::fromLatin1(preset.uuid));
        if (m_hashNames.contains(uuid))
            uuids << uuid;
    }
    return uuids;
}

void PersetRecord::setNoCustomHint(bool bShown)
{
    if (m_bNoCustomHint == bShown)
        return;
    m_bNoCustomHint = bShown;
    // There is no view yet while the constructor loads the files; the flag is kept and can be read
    // with hasNoCustomHint().
    if (m_pView)
        m_pView->setNoCustomHint(bShown);
}

void PersetRecord::addPreset(const QUuid &uuid, const QString &strName)
{
    m_hashNames.insert(uuid, strName);
    if (m_pView)
        m_pView->addPresetButton(uuid, strName);
}

QMenu *PersetRecord::getMenu() const
{
    return m_pView ? m_pView->menu() : nullptr;
}

// An unknown UUID returns false and changes nothing. With V current, selecting A leaves A current
// and V previous.
bool PersetRecord::selectPreset(const QUuid &uuid)
{
    if (!m_hashNames.contains(uuid))
        return false;
    if (m_pView)
        m_pView->checkPresetButton(uuid);
    m_previousUuid = m_currentUuid;
    m_currentUuid = uuid;
    emit sigSelectWhat(uuid);
    return true;
}

// Sends no signal, so listeners of sigSelectWhat do not learn of the step back. The previous UUID
// is kept, and a second call changes nothing more.
void PersetRecord::restorePreviousPreset()
{
    m_currentUuid = m_previousUuid;
    if (m_pView && m_hashNames.contains(m_currentUuid))
        m_pView->checkPresetButton(m_currentUuid);
}

QString PersetRecord::getPresetName(const QUuid &uuid) const
{
    // The non-const copy selects the overload that takes a reference; passing uuid itself would
    // call this method again without end.
    QUuid known = uuid;
    return getPresetName(known);
}

QString PersetRecord::getPresetName(QUuid &uuid) const
{
    if (!m_hashNames.contains(uuid))
        uuid = presetUuid(RecordType_Video);
    return m_hashNames.value(uuid);
}

void PersetRecord::setPresetButtonName(const QUuid &uuid, const QString &strName)
{
    if (!m_hashNames.contains(uuid))
        return;
    m_hashNames.insert(uuid, strName);
    if (m_pView)
        m_pView->setPresetButtonName(uuid, strName);
}

// Counts up by recursion, adding the number to the original name: with "A" and "A(1)" taken, a
// call with counter 0 returns "A(2)". The preset's own entry is skipped, so it can keep the name
// it has.
QString PersetRecord::makeUniqueName(const QUuid &ownUuid, const QString &strName, int counter) const
{
    const QString candidate = counter == 0 ? strName : strName + QStringLiteral("(%1)").arg(counter);
    for (auto it = m_hashNames.constBegin(); it != m_hashNames.constEnd(); ++it) {
        if (it.key() != ownUuid && it.value() == candidate)
            return makeUniqueName(ownUuid, strName, counter + 1);
    }
    return candidate;
}

RecordType PersetRecord::getPresetType(const QUuid &uuid)
{
    for (const BuiltinPreset &preset : kBuiltins) {
        if (uuid == QUuid(QString::fromLatin1(preset.uuid)))
            return preset.type;
    }
    // A UUID outside the table counts as custom, even a null one or one that belongs to no preset.
    return RecordType_Custom;
}

QString PersetRecord::recordTypeName(int type)
{
    // Keeps the index inside the table: 0 gives "video" and 9 gives "custom". A new type needs its
    // word in kTypeNames as well.
    if (type < RecordType_None || type > RecordType_Custom)
        return QString();
    return QString::fromLatin1(kTypeNames[type + 1]);
}

// The store takes ownership of the record and deletes it in deletePreset() or in its destructor.
// No file is written here.
void PersetRecord::addCustomPreset(PersetInfo *pInfo)
{
    if (!pInfo)
        return;
    addPreset(pInfo->PersetUuid, pInfo->PersetName);
    m_lstCustomPresets.append(pInfo);
    setNoCustomHint(false);
}

// A preset is its file: the one it was loaded from, whatever its name, or
// for a new preset the file named after its UUID. Saving and deleting touch
// that file only, so copies of one preset under other names stay presets of
// their own.
QString PersetRecord::presetPath(const PersetInfo *pInfo) const
{
    const QString file = m_hashFiles.value(pInfo);
    if (!file.isEmpty())
        return file;
    return presetFolder() + QLatin1Char('/') + PresetFile::fileName(pInfo->PersetUuid);
}

void PersetRecord::deletePreset(PersetInfo *pInfo)
{
    if (!pInfo)
        return;
    // removeOne() comes first, so the hint appears only when this call took out the last custom
    // preset.
    if (m_lstCustomPresets.removeOne(pInfo) && m_lstCustomPresets.isEmpty())
        setNoCustomHint(true);
    if (m_hashNames.remove(pInfo->PersetUuid) && m_pView)
        m_pView->removePresetButton(pInfo->PersetUuid);
    // The path has to be fetched before the entry in m_hashFiles is dropped, since a loaded file
    // may have a name that cannot be derived from the UUID.
    const QString path = presetPath(pInfo);
    if (QFile::exists(path) && !QFile::remove(path))
        Log("PersetRecord", 1, "cannot remove the preset file %s", qUtf8Printable(path));
    m_hashFiles.remove(pInfo);
    // The record is freed here, so the caller's pointer is invalid afterwards.
    delete pInfo;
}

bool PersetRecord::writePresetFile(PersetInfo *pInfo, bool select)
{
    if (!pInfo)
        return false;
    // The selection comes before the write and stands even if the write fails.
    if (select)
        selectPreset(pInfo->PersetUuid);
    const QString path = presetPath(pInfo);
    if (!PresetFile::write(path, *pInfo))
        return false;
    // The key is a pointer, so only records the store owns are entered; deletePreset() takes them
    // out again. Another record can be written without leaving a key that outlives it.
    if (m_lstCustomPresets.contains(pInfo))
        m_hashFiles.insert(pInfo, path);
    return true;
}

// Can delete the file: one whose path contains a built-in UUID is removed and gives null. The
// caller owns the returned record.
PersetInfo *PersetRecord::readPresetFile(const QString &strPath)
{
    for (const BuiltinPreset &preset : kBuiltins) {
        // A file named after the screen capture's UUID is read like any other; loadCustomPresets()
        // then finds that UUID taken and assigns a new one.
        if (preset.type == RecordType_ScreenCapture)
            continue;
        // Case is ignored because PresetFile::fileName writes lower-case digits while the table
        // has upper-case ones.
        if (strPath.contains(QLatin1String(preset.uuid), Qt::CaseInsensitive)) {
            Log("PersetRecord", 1, "removing %s: built-in presets have no file", qUtf8Printable(strPath));
            QFile::remove(strPath);
            return nullptr;
        }
    }
    return PresetFile::read(strPath);
}

void PersetRecord::loadCustomPresets()
{
    const QString folder = presetFolder();
    QDir dir(folder);
    if (!dir.exists()) {
        setNoCustomHint(true);
        return;
    }
    // Newest first: this is the order of the custom list, and of two files with the same UUID the
    // newer one keeps it.
    const QStringList entries = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time);
    for (const QString &name : entries) {
        const QString path = folder + QLatin1Char('/') + name;
        PersetInfo *info = readPresetFile(path);
        if (!info)
            continue;
        // Every entry of the menu needs a UUID of its own: a copied file or
        // one without an identity gets a new one, and stays in its own file.
        if (info->PersetUuid.isNull() || m_hashNames.contains(info->PersetUuid)) {
            Log("PersetRecord", 1, "preset %s gets a new identity", qUtf8Printable(path));
            info->PersetUuid = QUuid::createUuid();
        }
        // Without this entry, a preset that just got a new UUID would be saved to a second file
        // named after it.
        m_hashFiles.insert(info, path);
        addCustomPreset(info);
    }
    if (entries.isEmpty())
        setNoCustomHint(true);
}

void PersetRecord::saveCustomPresets()
{
    // A failed write is logged by PresetFile::write and does not keep the other presets from being
    // saved.
    for (PersetInfo *info : qAsConst(m_lstCustomPresets))
        writePresetFile(info, false);
}

QUuid PersetRecord::getLastPresetUuid() const
{
    const QVariant value = YkSettings::instance()->applicationParam(
        QStringLiteral("LastPresetUuid"), presetUuid(RecordType_Video));
    // The stored UUID may belong to a preset deleted since; selectPreset() returns false for such
    // a value.
    return value.toUuid();
}

void PersetRecord::saveLastPresetUuid()
{
    YkSettings::instance()->setApplicationParam(QStringLiteral("LastPresetUuid"), m_currentUuid);
}

void PersetRecord::retranslate()
{
    if (m_pView)
        m_pView->retranslate();
    const RecordType order[] = {RecordType_Video, RecordType_Audio, RecordType_ScreenCapture, RecordType_Game,
        RecordType_Phone, RecordType_LockWindow, RecordType_Camera, RecordType_Last};
    // Custom names are the user's and stay as they are. If the phone preset is not offered,
    // setPresetButtonName() ignores its UUID.
    for (RecordType type : order)
        setPresetButtonName(presetUuid(type), builtinName(type));
}

void PersetRecord::setSchedulerMode(bool on)
{
    if (m_pView)
        m_pView->setSchedulerMode(on);
    if (on) {
        // Remembers the choice made before the scheduler's menu was used, so that switching the
        // mode off can bring it back.
        m_savedUuid = m_currentUuid;
        return;
    }
    // If the remembered preset was deleted in the meantime, the current choice stays.
    if (!m_hashNames.contains(m_savedUuid))
        return;
    if (m_pView)
        m_pView->checkPresetButton(m_savedUuid);
    // Set directly, so neither m_previousUuid changes nor sigSelectWhat is sent.
    m_currentUuid = m_savedUuid;
}

void PersetRecord::onPresetButtonClicked(const QUuid &uuid)
{
    if (!uuid.isNull()) {
        // The screen capture is an action, not a mode to stay in: the current preset is kept and
        // only sigScreenCapture is sent.
        if (uuid == presetUuid(RecordType_ScreenCapture)) {
            emit sigScreenCapture();
            return;
        }
        m_previousUuid = m_currentUuid;
        m_currentUuid = uuid;
    }
    if (g_eventSender) {
        // The label is the menu prefix followed by the type word, such as "audio", and describes
        // the preset current after the click.
        const QString label
            = ParameterInfo::instance()->getEntryMenuPrefix() + recordTypeName(getPresetType(m_currentUuid));
        g_eventSender(0, QStringLiteral("c_recorderbehavior"), QStringLiteral("what_record"), label, 0);
    }
    emit sigSelectWhat(m_currentUuid);
}

DlgPerset *PersetRecord::getManageDialog() const
{
    return m_pView ? m_pView->manageDialog() : nullptr;
}

void PersetRecord::showManageDialog()
{
    if (m_pView)
        m_pView->showManageDialog();
}

void PersetRecord::closeManageDialog(bool destroy)
{
    if (m_pView)
        m_pView->closeManageDialog(destroy);
}
