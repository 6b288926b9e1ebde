#pragma once

#include <QDialog>

class MouseEffectListWidget;

// The click-sound pop-up of the Preferences dialog: "None" and the
// program's click sounds, the current one checked.
class MouseEffectDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MouseEffectDlg(QWidget *parent = nullptr);

    // Refills the list with currentPath checked.
    void loadEffectList(const QString &strCurrentPath);
    MouseEffectListWidget *list() const { return m_pList; }

signals:
    void sigPopViewListItemClicked(int index, QString qsName, QString qsPath);

private:
    MouseEffectListWidget *m_pList = nullptr;
};
