#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "settings/SegmentSetting.h"

#include <QDateTime>
#include <QPointer>

class GwTaskItemWidget;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class TaskWidgetItem;

// The scheduled-recording window: page 0 says there is no task, page 1
// lists the tasks (switch, edit, add, delete), page 2 edits one task.
//
// The window never changes a task first: it sends the command and applies
// the change when the scheduling program confirms it ("TaskAdded",
// "RegistedTask", "TaskDeleted"); failure texts are shown as plain text.
// Each confirmation is applied to the task whose request is waiting for it,
// found by its identifier, whatever row is current by then.
class dlgFerrowen : public YkDialogBase
{
    Q_OBJECT
public:
    enum Page { PageAdd = 0, PageList = 1, PageSetting = 2 };

    explicit dlgFerrowen(QWidget *pParent = nullptr);
    ~dlgFerrowen() override;

    void onAddTask();
    void onDeleteTask();
    void deleteCurrentTask();
    void onTaskSwitched(bool bOn, QListWidgetItem *pItem);
    void onTaskAdded();
    void onTaskDeleted();
    void onTaskDelFailed(const QString &strText);
    void onRegistedTask();
    void onRegistTaskFailed(const QString &strText);

    // The settings page.
    void loadTask(QListWidgetItem *pItem);
    bool onSave();
    bool isTaskChanged();
    void loadSegmentSetting(const SegmentSetting &s);
    void saveSegmentSetting(SegmentSetting *pSetting) const;

public slots:
    void onEdit(QListWidgetItem *pItem);
    void onChangeStop(QAbstractButton *pButton);
    void onHandleDateTime(const QDateTime &dateTime);
    void onHandleRadio();
    void updateStopDate();
    void openPage(int nPage);

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    friend class tst_dlgFerrowen;

    void buildForm();
    QWidget *buildListPage();
    QWidget *buildSettingPage();
    QWidget *buildStartBox();
    QWidget *buildStopBox();
    QWidget *buildSegmentsPage();
    QWidget *buildSegmentPage();
    void retranslateUi();
    void retranslateSettingPage();
    void wireSettingPage();
    void setupPresetMenu();
    void onPresetSelected(const QUuid &uuid);
    void onRepeatChanged(bool bOn);
    void setRepeatDays(int nMask);
    void onLoopChanged(int nState);
    void onStartTimeChanged(const QDateTime &dt);
    void showStopNotice(int nCellStop);
    int dayMask() const;
    void addRow(TaskWidgetItem *pItem, bool bOn);
    GwTaskItemWidget *rowOf(QListWidgetItem *pItem) const;
    void alignHeader(const GwTaskItemWidget *pRow);
    TaskWidgetItem *itemByUuid(const QString &strUuid) const;
    TaskWidgetItem *currentTask() const;
    // Returns true when the page may be left (the event goes on).
    bool leaveSettingPage();
    void showFailure(const QString &strText);
    void showStoreNotice();

    QButtonGroup *m_pStopGroup = nullptr;
    bool m_bNewTask = false;
    TaskWidgetItem *m_pPendingNewItem = nullptr;
    bool m_bToggling = false;
    QString m_strPendingRegist; // the task whose save or switch awaits "RegistedTask"
    QString m_strPendingDelete; // the task whose deletion awaits "TaskDeleted"
    int m_nSavedType = 1;
    int m_nSavedDayMask = 0;
    QDateTime m_dtSavedStart;
    QDateTime m_dtShownStart; // the start the end times were last moved with
    QString m_strSavedName;
    SegmentSetting m_savedSegment;
    QString m_strSavedPresetUuid;

    QStackedWidget *m_pPages = nullptr;
    QToolButton *m_pBtnAdd = nullptr;
    QLabel *m_pLblNoTask = nullptr;
    QLabel *m_pHeader[6] = {};
    QListWidget *m_pTaskList = nullptr;
    QFrame *m_pFrmListBtnGroup = nullptr;
    QToolButton *m_pBtnNew = nullptr;
    QToolButton *m_pBtnDelete = nullptr;
    class QPushButton *m_pBtnSaveAndBack = nullptr;

    QScrollArea *m_pScrollArea = nullptr;
    QLabel *m_pLblName = nullptr;
    QLineEdit *m_pEdtName = nullptr;
    QLabel *m_pLblPreset = nullptr;
    QToolButton *m_pBtnPreset = nullptr;
    QWidget *m_pGbStart = nullptr;
    QLabel *m_pLblStart = nullptr;
    QDateTimeEdit *m_pDtStart = nullptr;
    QCheckBox *m_pChbRepeat = nullptr;
    QFrame *m_pFrmDay = nullptr;
    QCheckBox *m_pDays[7] = {};
    QWidget *m_pGbStop = nullptr;
    QToolButton *m_pBtnSegment = nullptr;
    QToolButton *m_pBtnSegments = nullptr;
    QStackedWidget *m_pStackedStopSet = nullptr;
    QLabel *m_pLblCondition = nullptr;
    QComboBox *m_pCmbCellStop = nullptr;
    QStackedWidget *m_pStacked2 = nullptr;
    QLabel *m_pLblEachLength = nullptr;
    QTimeEdit *m_pEdtPreDuration = nullptr;
    QLabel *m_pLblEachSize = nullptr;
    QSpinBox *m_pSpbPreSize = nullptr;
    QLabel *m_pLblEndTime2 = nullptr;
    QDateTimeEdit *m_pDtStopTime2 = nullptr;
    QLabel *m_pLabLengthTip = nullptr;
    QLabel *m_pLabFileSizeTip = nullptr;
    QLabel *m_pLabEndTimeTip = nullptr;
    QFrame *m_pFrmSegmentSetting = nullptr;
    QRadioButton *m_pRdbStopTime = nullptr;
    QDateTimeEdit *m_pDtStopTime3 = nullptr;
    QRadioButton *m_pRdbTotalLength = nullptr;
    QTimeEdit *m_pEdtTotalTime = nullptr;
    QRadioButton *m_pRdbPieces = nullptr;
    QSpinBox *m_pSpbPieces = nullptr;
    QLabel *m_pLblSegments = nullptr;
    QRadioButton *m_pRdbManualStop = nullptr;
    QFrame *m_pFrmStop = nullptr;
    QRadioButton *m_pRdbManually = nullptr;
    QRadioButton *m_pRdbDuration = nullptr;
    QTimeEdit *m_pDtStopDuration = nullptr;
    QRadioButton *m_pRdbTime = nullptr;
    QDateTimeEdit *m_pDtStopTime = nullptr;
    QRadioButton *m_pRdbSize = nullptr;
    QSpinBox *m_pSpbStopSize = nullptr;
    QCheckBox *m_pChbLoop = nullptr;
    QSpinBox *m_pSbLoop = nullptr;
    QLabel *m_pLblCompleted = nullptr;
    QComboBox *m_pCbTask = nullptr;
    QLabel *m_pLblTips = nullptr;
    QToolButton *m_pBtnOk = nullptr;
    QList<QLabel *> m_lstUnitLabels;
    QList<QLabel *> m_lstFieldLabels;
};
