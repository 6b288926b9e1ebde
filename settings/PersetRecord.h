#pragma once

#include "settings/RecordType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

class DlgPerset;
class GwMenu;
class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
struct PersetInfo;

// The process-wide store of recording presets: the built-in presets of the
// recording modes under fixed UUIDs, and the user's presets kept as XML files
// in the preset folder. It owns the drop-down menu from which a preset is
// chosen, remembers the current and the previous preset and reports a choice
// with sigSelectWhat.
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

    // The built-in preset of a recording mode; null for modes without one.
    static QUuid presetUuid(RecordType type);
    // The folder of the preset files.
    static QString presetFolder();

    QMenu *getMenu() const { return m_pMenu; }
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

    QList<PersetInfo *> getCustomPresets() const { return m_lstCustomPresets; }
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

    DlgPerset *getManageDialog() const { return m_pManageDlg; }
    void showManageDialog();
    void closeManageDialog(bool destroy);

signals:
    void sigSelectWhat(const QUuid &uuid);
    void sigCreateManage();
    void sigDestoryManage();
    void sigScreenCapture();

public slots:
    void onPresetButtonClicked(QAbstractButton *button);
    void onManageClicked();
    void onManageFinished();

private:
    PersetRecord();
    ~PersetRecord() override;

    void addBuiltinPresets();
    QPushButton *addPresetButton(const QUuid &uuid, const QString &strName);
    QFrame *createGroupHeader(QLabel *pLabel);
    void createNoCustomHint();
    void removeNoCustomHint();
    QString elided(QPushButton *button, const QString &strName, int width) const;
    QPushButton *button(RecordType type) const;
    QString presetPath(const QUuid &uuid) const;
    void removeSourceFile(const QUuid &uuid, const QString &strKeep);

    QList<PersetInfo *> m_lstCustomPresets;
    QHash<QUuid, QPushButton *> m_hashButtons;
    // The file each custom preset was loaded from, when its name is not the
    // preset's own: replaced by the preset's file at its next save.
    QHash<QUuid, QString> m_hashSourceFiles;
    GwMenu *m_pPanel = nullptr;
    QMenu *m_pMenu = nullptr;
    QFrame *m_pNoCustomFrame = nullptr;
    QLabel *m_pNoCustomLabel = nullptr;
    QLabel *m_pDefaultLabel = nullptr;
    QLabel *m_pCustomLabel = nullptr;
    DlgPerset *m_pManageDlg = nullptr;
    QUuid m_currentUuid;
    QUuid m_previousUuid;
    QUuid m_savedUuid;
};
