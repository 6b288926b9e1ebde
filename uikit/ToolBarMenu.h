#pragma once

#include <QMenu>

// A menu that stays open when an entry is clicked, so that several check
// entries can be ticked in a row.
class ToolBarMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ToolBarMenu(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
