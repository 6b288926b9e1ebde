#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QPoint>

namespace Ui {
class DlgRecFloat;
}

// The floating mini panel of a running recording: it always shows the
// elapsed time and, while the mouse rests on it, grows to offer Resume or
// Pause, Stop and "Full Panel". It only displays and emits; the recording
// control panel creates it, connects its signals and decides when it shows.
class DlgRecFloat : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgRecFloat(QWidget *parent = nullptr);
    ~DlgRecFloat() override;

    // The same as a click on "Full Panel".
    void clickFullPanel();
    // Shows the recording controller's elapsed time as minutes and seconds.
    void updateTime();
    // Grows to show the buttons (true) or shrinks to the time (false).
    void setExpanded(bool bExpanded);
    bool isExpanded() const;

public slots:
    // The recording was paused: Resume replaces Pause.
    void onPauseClicked();
    // The recording was resumed: Pause replaces Resume.
    void onResumeClicked();
    // Keeps the panel expanded when the mouse leaves, until it shows again.
    void onEditClicked();

signals:
    void sgRecResume();
    void sgRecStop();
    void sgRecPause();
    void sgShowRecBar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Back to the place given when the X server shows the panel elsewhere.
    void keepGivenPlace();

    Ui::DlgRecFloat *m_pUi;
    bool m_bFirstShow = true;
    bool m_bKeepExpanded = false;
    bool m_bMouseInside = false;
    QPoint m_ptPlaced; // where the program or a drag last put the panel
    bool m_bPlaced = false;
};
