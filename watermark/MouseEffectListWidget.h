#pragma once

#include <QListWidget>
#include <QSize>
#include <QVariant>

class MouseEffectListItem;
class TransientScrollBar;

// The click-sound list: "None" and one row per file of the program's sound
// folder, the current one checked. Clicking a row chooses it and plays it.
class MouseEffectListWidget : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QSize listViewSize READ listViewSize WRITE setListViewSize)
    Q_PROPERTY(QSize listViewItemSize READ listViewItemSize WRITE setListViewItemSize)
public:
    explicit MouseEffectListWidget(QWidget *parent = nullptr);

    QSize listViewSize() const { return m_listViewSize; }
    void setListViewSize(const QSize &size) { m_listViewSize = size; }
    QSize listViewItemSize() const { return m_listViewItemSize; }
    void setListViewItemSize(const QSize &size) { m_listViewItemSize = size; }

    void loadEffectList(const QString &strCurrentPath);
    void addListItem(const QVariant &value, const QString &strName, bool bChecked, const QString &strPath);
    MouseEffectListItem *rowAt(int n) const;
    // The program's sound folder.
    static QString soundFolder();

signals:
    void sigPopViewListItemClicked(int index, QString qsName, QString qsPath);

public slots:
    void onPopViewCheckboxListItemClicked(MouseEffectListItem *row);
    void onSelectionChanged();

protected:
    bool event(QEvent *event) override;

private:
    QSize m_listViewSize = QSize(230, 220);
    QSize m_listViewItemSize = QSize(230, 30);
    MouseEffectListItem *m_pChecked = nullptr;
    QListWidgetItem *m_pCheckedItem = nullptr;
    TransientScrollBar *m_pScrollBars = nullptr;
};
