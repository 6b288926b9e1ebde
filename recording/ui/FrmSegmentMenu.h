#pragma once

#include <QFrame>

namespace Ui {
class FrmSegmentMenu;
}

// The auto-stop menu's page: "Disable" and the three stop conditions as
// checkable buttons.
class FrmSegmentMenu : public QFrame
{
    Q_OBJECT
public:
    explicit FrmSegmentMenu(QWidget *parent = nullptr);
    ~FrmSegmentMenu() override;

    void checkNotUse();
    // 0 length, 1 file size, anything else end time.
    void checkCellStop(int nCellStop);

signals:
    void sigNotUse();
    void sigSegDuration();
    void sigSegSize();
    void sigSegStop();

protected:
    void changeEvent(QEvent *event) override;

private:
    void uncheckAll();

    Ui::FrmSegmentMenu *ui;
};
