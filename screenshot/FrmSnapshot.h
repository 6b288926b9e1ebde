#pragma once

#include <QFrame>

class QCheckBox;
class QComboBox;
class QPushButton;

// The preview's snapshot options: a continuous run of snapshots (with its
// count) and whether the screenshots folder opens afterwards, and a button
// that opens it now.
class FrmSnapshot : public QFrame
{
    Q_OBJECT
public:
    explicit FrmSnapshot(QWidget *parent = nullptr);

    // count is 1 unless "Continuous Snapshot" is ticked.
    void getSnapshotOptions(int *count, bool *openFolder) const;
    void openFolder();

    QCheckBox *continuousBox() const { return m_pChkContinuous; }
    QComboBox *countList() const { return m_pCmbCount; }
    QCheckBox *openFolderBox() const { return m_pChkOpenFolder; }

private:
    QCheckBox *m_pChkContinuous;
    QComboBox *m_pCmbCount;
    QCheckBox *m_pChkOpenFolder;
    QPushButton *m_pBtnOpenFolder;
};
