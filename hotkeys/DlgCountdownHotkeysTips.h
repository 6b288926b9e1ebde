#pragma once

#include <QDialog>
#include <QList>

class QLabel;

// The small panel under the countdown pictures: the keys of start/stop and
// pause/resume, each "Occupied" (another program holds it, shown enabled) or
// "Normal" (shown disabled). The texts are fixed when it is made.
class DlgCountdownHotkeysTips : public QDialog
{
    Q_OBJECT
public:
    // occupied: the actions another program holds.
    explicit DlgCountdownHotkeysTips(const QList<int> &occupied, QWidget *parent = nullptr);
    ~DlgCountdownHotkeysTips() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillRow(int action, QLabel *pKey, QLabel *pState);

    QList<int> m_lstOccupied;
    bool m_bBlended = true;
};
