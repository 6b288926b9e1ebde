#pragma once

#include <QDialog>

class QFrame;
class QToolButton;
class WMCustomListWidget;

// The watermark pop-up: "No Watermark" and every watermark of the library,
// the current one checked, and a button that opens the watermark manager.
class WhaterMarkMenuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit WhaterMarkMenuDlg(QWidget *parent = nullptr);

    // Refills the list; row n is checked (watermark index n, -1 = none).
    void loadList(int n);
    WMCustomListWidget *list() const { return m_pList; }

signals:
    void sigBtnAMWaterMarkClicked();
    // index -1 is "No Watermark"; oldIndex the previously checked index.
    void sigPopViewListItemClicked(int index, QString qsName, int oldIndex);

public slots:
    void onBtnAMWaterMarkClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fitToRows();

    WMCustomListWidget *m_pList = nullptr;
    QToolButton *m_pBtnManage = nullptr;
};
