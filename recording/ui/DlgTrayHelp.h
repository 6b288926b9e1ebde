#pragma once

#include <QDialog>
#include <QPoint>

namespace Ui {
class DlgTrayHelp;
}

// The one-time hint that the recording control panel has gone to the system
// tray, with the hotkey that brings it back. Run modally by the control
// panel; its right edge lines up with the anchor the panel gives.
class DlgTrayHelp : public QDialog
{
    Q_OBJECT
    // Horizontal shift of the hint against the anchor, set by the skin.
    Q_PROPERTY(int moveRight READ moveRight WRITE setMoveRight)
public:
    explicit DlgTrayHelp(QWidget *parent = nullptr);
    ~DlgTrayHelp() override;

    // The global point the hint's top-right corner is placed at.
    void setShowPos(const QPoint &ptGlobal);
    int moveRight() const { return m_nMoveRight; }
    void setMoveRight(int nMove) { m_nMoveRight = nMove; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::DlgTrayHelp *m_pUi;
    int m_nMoveRight = 0;
    QPoint m_ptShow;
};
