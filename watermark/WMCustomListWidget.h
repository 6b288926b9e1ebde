#pragma once

#include <QListWidget>
#include <QSize>
#include <QVariant>

class WhaterMarkMenuListItem;

// A list of watermark rows: the pop-up's ("No Watermark" and the library)
// or one kind of the manager's. One row is checked; clicking a row checks
// it and reports its value with the value checked before.
class WMCustomListWidget : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QSize listViewSize READ listViewSize WRITE setListViewSize)
    Q_PROPERTY(QSize listViewItemSize READ listViewItemSize WRITE setListViewItemSize)
public:
    explicit WMCustomListWidget(QWidget *parent = nullptr);

    QSize listViewSize() const { return m_listViewSize; }
    void setListViewSize(const QSize &size) { m_listViewSize = size; }
    QSize listViewItemSize() const { return m_listViewItemSize; }
    void setListViewItemSize(const QSize &size) { m_listViewItemSize = size; }

    void addListItem(const QVariant &value, const QString &strName, bool bChecked, int nKind);
    void loadPopViewList(int nCheckedIndex);
    void loadWaterMarkList(bool bPictures);
    // The checked row's value; -1 without one.
    int getCurrentIndex() const;
    void removeCurrentItem();
    void editCurrentName();
    void setCurrentName(const QString &strName);
    void retranslateNoWaterMark();
    WhaterMarkMenuListItem *rowAt(int n) const;

signals:
    void sigPopViewListItemClicked(int index, QString qsName, int oldIndex);
    void sgWaterMarkNameChenged(const QString &strName);

public slots:
    void onPopViewCheckboxListItemClicked(WhaterMarkMenuListItem *row);

private:
    WhaterMarkMenuListItem *currentRowWidget() const;

    QSize m_listViewSize = QSize(230, 220);
    QSize m_listViewItemSize = QSize(230, 30);
    WhaterMarkMenuListItem *m_pChecked = nullptr;
};
