#pragma once

#include <QComboBox>
#include <QVariant>

class PrivateListWidget;

// Combo box whose pop-up rows each carry a remove picture; clicking the picture
// removes the row while the pop-up stays open. Hidden while it holds no entry.
class CustomCombox : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomCombox(QWidget *parent = nullptr);

    void addItem(const QString &text, const QVariant &data);
    QList<QVariant> &getDataList();
    QStringList texts() const;
    PrivateListWidget *listWidget() const { return m_pList; }

    void hidePopup() override;

    int removedRow() const { return m_nRemovedRow; }
    void setRemovedRow(int row) { m_nRemovedRow = row; }
    int editFieldLeft() const { return m_nEditFieldLeft; }

public slots:
    void removeItem();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PrivateListWidget *m_pList;
    int m_nRemovedRow = -1;
    int m_nEditFieldLeft = -1;
};
