#pragma once

#include "engine/EngineTypes.h"

#include <QFrame>

namespace Ui {
class frmWindowItme;
}

// One row of the window chooser's list page: check box, icon and title of a
// window.
class frmWindowItme : public QFrame
{
    Q_OBJECT
public:
    explicit frmWindowItme(QWidget *parent);
    ~frmWindowItme() override;

    // Shows the check box only when showCheckBox; fills title and icon.
    void setWindow(ScWindow window, bool showCheckBox);
    ScWindow window() const { return m_hWindow; }
    // Follows the engine; windowCheckedChange follows only the user's clicks.
    void setChecked(bool bChecked);
    bool isChecked() const;

signals:
    void windowCheckedChange(ScWindow hw, bool bChecked);

private:
    Ui::frmWindowItme *m_pUi;
    ScWindow m_hWindow = 0;
};
