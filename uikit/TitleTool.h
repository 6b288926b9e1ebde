#pragma once

#include "ui_TitleTool.h"

#include <QFrame>

// The row of tool buttons in the shell window's caption (feedback, tools
// menu, mini mode, always-on-top, minimise main interface). A form only: the
// owner reaches the buttons through form() and gives them their behaviour.
class TitleTool : public QFrame
{
    Q_OBJECT
public:
    explicit TitleTool(QWidget *parent = nullptr);
    ~TitleTool() override;

    Ui::TitleTool *form() const { return m_pUi; }

private:
    Ui::TitleTool *m_pUi;
};
