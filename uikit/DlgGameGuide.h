#pragma once

#include <QDialog>

namespace Ui {
class DlgGameGuide;
}

// The game-recording tips, shown by the main window inside a popup menu. The
// menu's owner keeps "Remind/GameGuide" from isNotRemind() when it hides.
class DlgGameGuide : public QDialog
{
    Q_OBJECT
public:
    explicit DlgGameGuide(QWidget *parent);
    ~DlgGameGuide() override;

    bool isNotRemind() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Ui::DlgGameGuide *m_pUi;
};
