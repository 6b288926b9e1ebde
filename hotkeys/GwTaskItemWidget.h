#pragma once

#include <QWidget>

class QListWidgetItem;
class TaskWidgetItem;

namespace Ui {
class GwTaskItemWidget;
}

// The row of one scheduled recording task in the task list: its name, start
// and repeat days, segments and stop, an on/off switch and an edit button.
// The switch and the button are reported with the row's list item.
class GwTaskItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GwTaskItemWidget(QWidget *parent = nullptr);
    ~GwTaskItemWidget() override;

    // Remembers the task's list item and fills the row from its task.
    void setTaskInfo(TaskWidgetItem *pTask);
    // Sets the switch and reports it as checked.
    void setChecked(bool bChecked);
    // Flips the switch without reporting it.
    void toggleSwitch();
    // Sets the switch without reporting it.
    void setSwitch(bool bOn);
    bool isSwitchedOn() const;
    // The row's columns left to right: name, start, segments, stop, switch
    // and edit, for a header to line up with.
    QList<QWidget *> columns() const;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

signals:
    void checked(bool bChecked, QListWidgetItem *pItem);
    void edited(QListWidgetItem *pItem);

private:
    Ui::GwTaskItemWidget *m_pUi;
    QListWidgetItem *m_pItem = nullptr;
    QString m_strName;

    void showName();
};
