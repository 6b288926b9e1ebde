#pragma once

#include <QDateTime>

#include "Framework/ui/YkDialogBase.h"
#include "settings/SegmentSetting.h"

class QButtonGroup;

namespace Ui {
class DlgSegmentSetting;
}

// "Auto Stop Settings": the user edits the whole auto-stop and segment
// choice held by the segment manager: when a recording stops by itself
// (length, file size or end time), whether it is cut into several files
// instead and when such a recording ends, what the computer does afterwards,
// and whether the choice holds once or always. OK hands the edited record to
// the manager; closing with unsaved changes asks whether to save them.
class DlgSegmentSetting : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgSegmentSetting(QWidget *parent = nullptr);
    ~DlgSegmentSetting() override;

public slots:
    // 0 recording length, 1 file size, 2 end time.
    void openPage(int nPage);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSetting();
    void collectSetting();
    void onSave();
    void onRestore();
    void onAutoStopClicked();
    void onUseSegmentChanged(int nState);
    void updateSegmentStopState();
    void updateStopTimeMinimum();
    void onStopTimeChanged(const QDateTime &value);
    // The multi-segment part and the labels of a length or size page.
    void showSegmentPart(bool bHideOnceForEndTime);
    bool isChangedFromManager();
    // Where the X server shows the dialog, and Qt told so.
    // Takes the height the shown parts need at the dialog's width.
    void fitToContents();

    Ui::DlgSegmentSetting *m_pUi;
    SegmentSetting m_setting;
    QButtonGroup *m_pStopGroup;
    // The end time shown while none was chosen; not a change by itself.
    QDateTime m_dtUnsetEndTime;
};
