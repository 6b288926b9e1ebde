#pragma once

#include "history/HistoryFileUtils.h"
#include "uikit/ZRDialogBase.h"

#include <QDialogButtonBox>

class AnimationBtn;
class ClipItemEX;
class FrameTimeEdit;
class FrmId3Setting;
class HistoryLoader;
class HistoryFileListWidget;
class PlayerCtrlWdgForClip;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class VideoPlayer;
class YkWinTitleBar;

// Set while a window after a recording previews a file: the screenshot
// hotkeys wait meanwhile. Any such window's destruction clears it.
extern bool g_bEndRecordPreview;

// The window shown after a recording and from the history command: the
// history with one counter and filter per media type, the preview of the
// chosen record with its trim bar, the ways back to recording, the tag
// page, the editing tools and the frame snapshots. Never reused: each owner
// makes a new one every time and deletes the old one.
class EndRecord : public ZRDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString audioGif MEMBER m_strAudioGif)
public:
    explicit EndRecord(QWidget *parent = nullptr);
    ~EndRecord() override;

    void showAndActivate();
    // Places the window in the middle of an area (the display in use).
    void centreIn(const QRect &rcArea);
    // Reloads the history page; the newest record is previewed.
    void initHistory();
    void setRecordAgainVisible(bool bVisible);
    void setOpenedFromHistory(bool bOpened) { m_bOpenedFromHistory = bOpened; }
    bool isOpenedFromHistory() const { return m_bOpenedFromHistory; }
    // A record made while the window is open goes to the top of the list.
    void addHistoryFile(const HistoryFileUtils::HistoryFileInfo &info);
    static bool isPreviewOpen() { return g_bEndRecordPreview; }

    // "<folder>/<base>_Slice.<ext>", then "_Slice(1)", ... for a trim of
    // strSource; a name taken in any case of its extension counts as taken.
    static QString sliceOutputPath(const QString &strSource);
    // The record's length in microseconds. An older record converted
    // without one has its file probed and the length stored.
    static qint64 recordDurationUs(HistoryFileUtils::HistoryFileInfo &info);

    // The window hid itself for an editing tool and came back: a modal owner
    // runs it again (and clears the flag).
    bool m_bReshowAfterEdit = false;
    // The modal owners' run: exec(), and again each time the window came
    // back from an editing tool. The window may be deleted meanwhile.
    void execUntilClosed();

public slots:
    void onListSelection(const HistoryFileUtils::HistoryFileInfo &info);
    void onRequestClip(const HistoryFileUtils::HistoryFileInfo &info);
    // Lets go of the previewed file (before a rename, delete or trim).
    void onRequestRename();
    void onChangeTypeShow();
    void onUpdateStateChange(bool bBusy);
    void onInited(bool bHasAudio, bool bNowPlay);
    void onErrorOccur(const QString &strError);
    void onPreviewShow();
    void onNowPlayCurItem();
    void onCheckShow();
    void onShowFullScreen();
    void onShowNormal();
    void closePreview();
    void onBackPreview();
    // Back after a screenshot that hid it.
    void onSnapedShow();
    bool checkFile(const QString &strFile, QDialogButtonBox::StandardButton &btn);
    void onSearch() {}
    void onSliderValueChanged(int) {}

    // Operations on the previewed recording.
    void onBtnSaveClicked();
    void onHandleBack();
    void onSliderSelectClip(ClipItemEX *pClip, bool bBlockSignals);
    void onTmStartChanged();
    void onTmEndChanged();
    void onBtnSetStartTime();
    void onBtnSetEndTime();
    void onBtnID3Clicked();
    void onRequestID3(const QString &strPath);
    void onId3Back();
    void onId3Completed(const QString &strNewName);
    void openEditTool(int nType);
    void openFileMerger();
    void onOpenExportFolder();
    void showSnapImg(const QString &strFileName);

protected:
    void closeEvent(QCloseEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;
    void moveEvent(QMoveEvent *pEvent) override;

private:
    void paintFirst();
    void buildForm();
    QWidget *buildHistoryPage();
    QFrame *buildListFrame(QWidget *pParent);
    QFrame *buildToolRow(QWidget *pParent);
    QWidget *buildTagPage();
    FrmId3Setting *tagEditor();
    QWidget *buildClearPage();
    void retranslate();
    void connectForm();
    void connectList();
    void initToolButtons();
    void initEditTools();
    void setEditButtonsVisible(bool bVisible);

    bool initPreview(const HistoryFileUtils::HistoryFileInfo &info, bool bNowPlay);
    void showTitle(const QString &strPath);
    void onFileRenamed(const QString &strOld, const QString &strNew);
    void refreshHistoryCounts();
    void showRecordCounts(const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords);
    void onRecordsLoaded(const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords);
    void updateListPage();
    void updateSelectAllState(int nSelected);
    void onListSelectionChanged();
    // Previews the first row chosen (unless its file is missing).
    void previewSelected();
    void settlePreview();
    void onSelectAllClicked(bool bChecked);
    void onRemoveClicked();
    void onRemoveAllClicked();
    void onRecordAgainClicked();
    void onMoreClicked();
    void showCount(int nType);

    bool hasTrimRange();
    void resetTrimRange();
    void setEditFrames(FrameTimeEdit *pEdit, qint64 nFrames, bool bBlock);
    void runEditTool(int nType, const QString &strFile, const QStringList &lstFiles);
    bool checkEditFormat(int nType, const QString &strFile);
    bool getSelectedFile(QString &strFile);
    bool editLibraryReady();
    void warn(const QString &strText);
    void warnTop(const QString &strText);
    bool ask(const QString &strText);
    void animateSnapshot(const QImage &image);
    bool saveRowThumbnail(const QString &strFileName);

    YkWinTitleBar *m_pFrmTitle = nullptr;
    QFrame *m_pFrmListTop = nullptr;
    QStackedWidget *m_pFrmView = nullptr;
    QWidget *m_pPagePreview = nullptr;
    QWidget *m_pPageTag = nullptr;
    QWidget *m_pPageClear = nullptr;
    QStackedWidget *m_pStackList = nullptr;
    QWidget *m_pPageList = nullptr;
    QWidget *m_pPageNoList = nullptr;
    QToolButton *m_pBtnAll = nullptr;
    QToolButton *m_pBtnVideo = nullptr;
    QToolButton *m_pBtnAudio = nullptr;
    QToolButton *m_pBtnSnap = nullptr;
    HistoryFileListWidget *m_pLstFiles = nullptr;
    QLabel *m_pLabNoFiles = nullptr;
    QCheckBox *m_pChAllSelect = nullptr;
    QToolButton *m_pBtnRemove = nullptr;
    QToolButton *m_pBtnRemoveAll = nullptr;
    QToolButton *m_pBtnExportFolder = nullptr;
    VideoPlayer *m_pWdgRender = nullptr;
    PlayerCtrlWdgForClip *m_pPlayCtrl = nullptr;
    QPushButton *m_pBtnReRecord = nullptr;
    QPushButton *m_pBtnReRecord2 = nullptr;
    QFrame *m_pFrmTrim = nullptr;
    FrameTimeEdit *m_pTeStart = nullptr;
    FrameTimeEdit *m_pTeEnd = nullptr;
    QFrame *m_pFrmEditBox = nullptr;
    AnimationBtn *m_pBtnTools[7] = {};
    AnimationBtn *m_pBtnMore = nullptr;
    QFrame *m_pFrmTag = nullptr;
    FrmId3Setting *m_pFrmId3Setting = nullptr; // made when first asked for
    QLabel *m_pLabClear1 = nullptr;
    QLabel *m_pLabClearWarn = nullptr;
    QPushButton *m_pBtnGoRec = nullptr;
    QFrame *m_pFrmClearWarn = nullptr;
    QPushButton *m_pBtnClearTools[6] = {};
    HistoryLoader *m_pLoader = nullptr;
    QTimer *m_pPreviewTimer = nullptr;
    // initHistory waits for the records to fill the list.
    bool m_bListPending = false;

    bool m_bPlayCreated = true;
    bool m_bFullScreen = false;
    bool m_bInEscape = false;
    HistoryFileUtils::HistoryFileInfo m_curFileInfo;
    // The file the window's title names, if any.
    QString m_strTitledPath;
    int m_nLastRow = 0;
    qint64 m_nTrimStart = 0;
    qint64 m_nTrimEnd = 0;
    bool m_bClipSelected = false;
    int m_nAllCount = 0;
    int m_nVideoCount = 0;
    int m_nAudioCount = 0;
    int m_nImageCount = 0;
    bool m_bAfterRecording = false;
    bool m_bOpenedFromHistory = false;
    bool m_bEditToolOpen = false;
    QString m_strAudioGif;
};
