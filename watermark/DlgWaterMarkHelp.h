#pragma once

#include <QDialog>
#include <QPoint>

class QToolButton;
class QPushButton;

// The hint after a picture watermark was picked in the manager: its place
// and size can be changed on the recording screen ("Modify Now" accepts).
// "Don't remind me" is kept in "Remind/WaterMarkSelect" when it closes.
class DlgWaterMarkHelp : public QDialog
{
    Q_OBJECT
public:
    explicit DlgWaterMarkHelp(QWidget *parent = nullptr);
    ~DlgWaterMarkHelp() override;

    // The hint opens with its bottom-left corner at this global point.
    void setShowPos(const QPoint &pos);
    // Whether the hint is to be shown at all.
    static bool shouldShow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPoint m_ptAnchor;
    QPushButton *m_pBtnNotRemind = nullptr;
    QPushButton *m_pBtnOK = nullptr;
};
