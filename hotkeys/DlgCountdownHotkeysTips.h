#pragma once

#include <QDialog>
#include <QList>

class QLabel;

// The small panel under the countdown pictures: the keys of start/stop and
// pause/resume, each "Occupied" (another program holds it, shown enabled) or
// "Normal" (shown disabled). The texts are set when it is made and again
// by setOccupied, so that one made ahead can serve each countdown.
class DlgCountdownHotkeysTips : public QDialog
{
    Q_OBJECT
public:
    // occupied: the actions another program holds.
    explicit DlgCountdownHotkeysTips(const QList<int> &occupied, QWidget *parent = nullptr);
    ~DlgCountdownHotkeysTips() override;
    // The actions another program holds now; the keys are read again too.
    void setOccupied(const QList<int> &occupied);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillRows();
    void fillRow(int action, QLabel *pKey, QLabel *pState);

    QList<int> m_lstOccupied;
    QLabel *m_pStartKey = nullptr;
    QLabel *m_pStartState = nullptr;
    QLabel *m_pPauseKey = nullptr;
    QLabel *m_pPauseState = nullptr;
    bool m_bBlended = true;
};
