#pragma once

#include <QString>
#include <QUuid>

class DlgPerset;
class QMenu;

// What the preset store shows: the drop-down menu with one button per preset
// and the preset manager dialog. The settings UI library implements it
// (PersetMenuView); the store tells it what changed and knows no widget.
class PersetRecordView
{
public:
    virtual ~PersetRecordView() = default;

    virtual QMenu *menu() const = 0;
    // A preset's button: added at the end of the column, removed, renamed
    // (full name as tooltip, elided text) and checked.
    virtual void addPresetButton(const QUuid &uuid, const QString &strName) = 0;
    virtual void removePresetButton(const QUuid &uuid) = 0;
    virtual void setPresetButtonName(const QUuid &uuid, const QString &strName) = 0;
    virtual void checkPresetButton(const QUuid &uuid) = 0;
    // The hint shown under "Custom" while there is no custom preset.
    virtual void setNoCustomHint(bool bShown) = 0;
    // Texts of the group headers and of the hint.
    virtual void retranslate() = 0;
    // The scheduled-task dialog's reduced form of the menu.
    virtual void setSchedulerMode(bool bOn) = 0;

    virtual DlgPerset *manageDialog() const = 0;
    virtual void showManageDialog() = 0;
    virtual void closeManageDialog(bool bDestroy) = 0;
};
