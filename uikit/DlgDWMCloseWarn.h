#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QColor>

namespace Ui {
class DlgDWMCloseWarn;
}

// The start-up warning that desktop composition is off. It has no close
// button; rejecting it ("Enable Later", Escape) stores the negation of the
// "Don't remind me" box in "Remind/DWMClose", accepting ("Enable") stores
// nothing.
class DlgDWMCloseWarn : public YkDialogBase
{
    Q_OBJECT
    // Set by the skin: the colour of every rich-text link of the program.
    Q_PROPERTY(QColor LinkDefaultColor READ linkDefaultColor WRITE setLinkDefaultColor)
public:
    explicit DlgDWMCloseWarn(QWidget *parent);
    ~DlgDWMCloseWarn() override;

    QColor linkDefaultColor() const { return QColor(); }
    void setLinkDefaultColor(const QColor &color);

public slots:
    void accept() override;
    void reject() override;

private:
    Ui::DlgDWMCloseWarn *m_pUi;
};
