#pragma once

#include <QDialog>
#include <QPoint>

class QToolButton;
class QPushButton;

// The hint after a picture watermark was picked in the manager: its place
// and size can be changed on the recording screen ("Modify Now" accepts).
// "Don't remind me" closes it and is kept in "Remind/WaterMarkSelect".
class DlgWaterMarkHelp : public QDialog
{
    Q_OBJECT
public:
    explicit DlgWaterMarkHelp(QWidget *parent = nullptr);
    ~DlgWaterMarkHelp() override;

    // The hint opens above this global point, centred on it and held
    // inside the window it belongs to (narrowed to its width when wider).
    void setShowPos(const QPoint &pos);
    // Whether the hint is to be shown at all.
    static bool shouldShow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void fitOwner();

    QPoint m_ptAnchor;
    bool m_bNotRemind = false;
    QPushButton *m_pBtnNotRemind = nullptr;
    QPushButton *m_pBtnOK = nullptr;
};
