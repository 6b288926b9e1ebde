#pragma once

#include "settings/PersetRecordView.h"

#include <QHash>
#include <QObject>

class GwMenu;
class PersetRecord;
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;

// The preset store's drop-down: a QMenu showing the panel GwMenu with one
// checkable button per preset under the group headers "Default" and "Custom",
// and the preset manager DlgPerset opened from its Manage button.
class PersetMenuView : public QObject, public PersetRecordView
{
    Q_OBJECT
public:
    explicit PersetMenuView(PersetRecord *pStore);
    ~PersetMenuView() override;

    // Gives every preset store from now on this view.
    static void install();

    QMenu *menu() const override { return m_pMenu; }
    void addPresetButton(const QUuid &uuid, const QString &strName) override;
    void removePresetButton(const QUuid &uuid) override;
    void setPresetButtonName(const QUuid &uuid, const QString &strName) override;
    void checkPresetButton(const QUuid &uuid) override;
    void setNoCustomHint(bool bShown) override;
    void retranslate() override;
    void setSchedulerMode(bool bOn) override;

    DlgPerset *manageDialog() const override { return m_pManageDlg; }
    void showManageDialog() override;
    void closeManageDialog(bool bDestroy) override;

public slots:
    void onPresetButtonClicked(QAbstractButton *button);
    void onManageClicked();
    void onManageFinished();

private:
    QFrame *createGroupHeader(QLabel *pLabel);
    // The name shortened with an ellipsis only past the widest a name is shown.
    QString elided(QPushButton *button, const QString &strName) const;
    QPushButton *button(int type) const;

    PersetRecord *m_pStore = nullptr;
    QHash<QUuid, QPushButton *> m_hashButtons;
    GwMenu *m_pPanel = nullptr;
    QMenu *m_pMenu = nullptr;
    QFrame *m_pNoCustomFrame = nullptr;
    QLabel *m_pNoCustomLabel = nullptr;
    QLabel *m_pDefaultLabel = nullptr;
    QLabel *m_pCustomLabel = nullptr;
    DlgPerset *m_pManageDlg = nullptr;
};
