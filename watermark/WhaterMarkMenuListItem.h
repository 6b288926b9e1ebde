#pragma once

#include <QVariant>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// One row of a watermark list: a check button showing the row's kind, the
// name (elided with a tool tip when too long) and, in the manager's lists,
// a button to rename it in place. Kind 0 is "No Watermark", 1 a picture and
// 2 a text watermark in the pop-up, 3 a row of the manager's lists.
class WhaterMarkMenuListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WhaterMarkMenuListItem(QWidget *parent = nullptr);

    void setData(const QVariant &value) { m_value = value; }
    QVariant data() const { return m_value; }
    void setItemInfo(const QString &strName, bool bChecked, int nKind);
    void setChecked(bool bChecked);
    bool isChecked() const;
    void setName(const QString &strName);
    QString getName() const { return m_strName; }
    int kind() const { return m_nKind; }
    void startEditName();
    void finishEditName();
    void setElidedName(const QString &strText);

signals:
    void sigListItemClicked(WhaterMarkMenuListItem *row);
    void sgWaterMarkNameChenged(const QString &strName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProperty(QWidget *widget, const char *name, const QVariant &value);

    QFrame *m_pFrmBtn = nullptr;
    QToolButton *m_pBtnArrow = nullptr;
    QLabel *m_pLabName = nullptr;
    QLineEdit *m_pNameEdit = nullptr;
    QToolButton *m_pBtnEdit = nullptr;
    QVariant m_value;
    QString m_strName;
    int m_nKind = 0;
};
