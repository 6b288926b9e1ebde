#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QToolButton;

// The watermark pop-up: "No Watermark" and every watermark of the library,
// the current one checked, and a button that opens the watermark manager.
class WhaterMarkMenuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit WhaterMarkMenuDlg(QWidget *parent = nullptr);

    // Fills the list; row n is checked (watermark index n, -1 = none).
    void loadList(int n);

signals:
    void sigBtnAMWaterMarkClicked();
    // index -1 is "No Watermark"; oldIndex the previously checked index.
    void sigPopViewListItemClicked(int index, QString qsName, int oldIndex);

private:
    void onItemClicked(QListWidgetItem *item);

    QListWidget *m_pList = nullptr;
    QToolButton *m_pBtnManage = nullptr;
    int m_nChecked = -1;
};
