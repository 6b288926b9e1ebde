#pragma once

#include "settings/RecordType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

class DlgPerset;
class PersetRecordView;
class QMenu;
struct PersetInfo;

// The process-wide store of recording presets: the built-in presets of the
// recording modes under fixed UUIDs, and the user's presets kept as XML files
// in the preset folder. It remembers the current and the previous preset and
// reports a choice with sigSelectWhat. The drop-down menu from which a preset
// is chosen and the preset manager are its view, which the settings UI library
// provides (setViewFactory); without one the store works alone.
class PersetRecord : public QObject
{
    Q_OBJECT
public:
    // (type, category, action, label, value) of a usage-statistics event.
    using EventSender = std::function<void(int, const QString &, const QString &, const QString &, int)>;

    static PersetRecord *instance();
    static void releaseInstance();
    static void release() { releaseInstance(); }

    // Where the statistics events of a menu choice go (none until set).
    static void setEventSender(const EventSender &sender);
    // Where numeric usage-statistics events go (none until set).
    using EventIdSender = std::function<void(int)>;
    static void setEventIdSender(const EventIdSender &sender);
    static void sendEventById(int id);
    // Sends one usage-statistics event through that sender.
    static void sendEvent(
        int type, const QString &strCategory, const QString &strAction, const QString &strLabel, int value);

    // Makes the view of each store created from now on (none until set).
    using ViewFactory = std::function<PersetRecordView *(PersetRecord *)>;
    static void setViewFactory(const ViewFactory &factory);

    // The built-in preset of a recording mode; null for modes without one.
    static QUuid presetUuid(RecordType type);
    // The folder of the preset files.
    static QString presetFolder();

    // The drop-down to pop up; null without a view.
    QMenu *getMenu() const;
    bool selectPreset(const QUuid &uuid);
    void restorePreviousPreset();
    QUuid getCurrentPreset() const { return m_currentUuid; }
    QUuid getPreviousPreset() const { return m_previousUuid; }

    // The full display name. A UUID without a menu entry is taken as the
    // Video Recorder; the second form also tells the caller so.
    QString getPresetName(const QUuid &uuid) const;
    QString getPresetName(QUuid &uuid) const;
    void setPresetButtonName(const QUuid &uuid, const QString &strName);
    // strName, or strName followed by "(n)", not used by any other preset.
    QString makeUniqueName(const QUuid &ownUuid, const QString &strName, int counter) const;

    static RecordType getPresetType(const QUuid &uuid);
    static RecordType isBuiltinPreset(const QUuid &uuid) { return getPresetType(uuid); }
    static QString recordTypeName(int type);

    // The built-in presets offered, in menu order.
    QList<QUuid> getBuiltinPresets() const;
    QList<PersetInfo *> getCustomPresets() const { return m_lstCustomPresets; }
    // True while the menu shows the hint that there is no custom preset.
    bool hasNoCustomHint() const { return m_bNoCustomHint; }
    void addCustomPreset(PersetInfo *pInfo);
    void deletePreset(PersetInfo *pInfo);
    bool writePresetFile(PersetInfo *pInfo, bool select);
    PersetInfo *readPresetFile(const QString &strPath);
    void loadCustomPresets();
    void saveCustomPresets();

    QUuid getLastPresetUuid() const;
    void saveLastPresetUuid();

    void retranslate();
    void setSchedulerMode(bool on);

    DlgPerset *getManageDialog() const;
    void showManageDialog();
    void closeManageDialog(bool destroy);

signals:
    void sigSelectWhat(const QUuid &uuid);
    void sigCreateManage();
    void sigDestoryManage();
    void sigScreenCapture();

public slots:
    // A choice in the menu (the view hides the menu first); a null UUID
    // changes no preset but is reported like a choice.
    void onPresetButtonClicked(const QUuid &uuid);

private:
    PersetRecord();
    ~PersetRecord() override;

    void addBuiltinPresets();
    void addPreset(const QUuid &uuid, const QString &strName);
    void setNoCustomHint(bool bShown);
    QString presetPath(const PersetInfo *pInfo) const;

    QList<PersetInfo *> m_lstCustomPresets;
    // Every preset the menu offers, with its full display name.
    QHash<QUuid, QString> m_hashNames;
    // The file of each custom preset that was loaded or saved.
    QHash<const PersetInfo *, QString> m_hashFiles;
    PersetRecordView *m_pView = nullptr;
    bool m_bNoCustomHint = false;
    QUuid m_currentUuid;
    QUuid m_previousUuid;
    QUuid m_savedUuid;
};
