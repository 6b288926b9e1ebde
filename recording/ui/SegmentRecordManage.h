#pragma once

#include "recording/ui/FrmSegmentMenu.h"
#include "settings/SegmentSetting.h"

#include <QDialog>
#include <QObject>
#include <QPoint>
#include <QMenu>
#include <QPointer>


class QMenu;

// The process-wide holder of the user's auto-stop and segment choice: read
// from the "Segment/" keys at creation, written back when released. It hands
// out copies, takes edited copies back, switches auto-stop off after a
// recording (unless chosen "For each time") and once the end time has
// passed, and shows the small menu that disables auto-stop or opens the
// settings dialog at one of its pages.
class SegmentRecordManage : public QObject
{
    Q_OBJECT
public:
    static SegmentRecordManage *instance();
    static void release();

    SegmentSetting getSegmentSetting();
    void setSegmentSetting(const SegmentSetting &setting) { m_setting = setting; }
    bool isSameSegmentSetting(const SegmentSetting &setting) const;
    bool isUseAutoStop() const { return m_setting.UseAutoStop; }
    int getCellStop() const { return m_setting.CellStop; }
    void onRecordFinished();
    void checkEndTimePassed();
    void showMenu(const QPoint &ptGlobal);
    void hideMenu();
    void openSettingDlg(int nPage);
    void showSettingDlg(bool bShow);
    void loadSettings();
    void saveSettings();

    // Equality of all eleven fields, end times by date-time equality.
    static bool isSame(const SegmentSetting &a, const SegmentSetting &b);

    // The settings dialog while it is open; null otherwise.
    QDialog *settingDialog() const { return m_pDialog; }

    // The menu shown last (null before the first showing); for tests.
    QMenu *menu() const { return m_pMenu; }
    FrmSegmentMenu *menuFrame() const { return m_pMenuFrame; }

public slots:
    void onNotUse();
    void onSegDuration();
    void onSegSize();
    void onSegStop();

signals:
    void sigNotUse();
    void sigSaved();
    void sigOpenManage();
    void sigCloseManage();

private slots:
    void onSettingDlgFinished(int nResult);

private:
    SegmentRecordManage();
    ~SegmentRecordManage() override;
    void createMenu();
    static void placeOverHome(QWidget *pDialog, QWidget *pMain);

    SegmentSetting m_setting;
    QPointer<QMenu> m_pMenu;
    QPointer<FrmSegmentMenu> m_pMenuFrame;
    QPointer<QDialog> m_pDialog;
};
