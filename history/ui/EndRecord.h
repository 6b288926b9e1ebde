#pragma once

#include "history/HistoryFileUtils.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class HistoryFileListWidget;
class QPushButton;
class PlayerCtrlWdgForClip;
class VideoPlayer;

// The window shown after a recording and from the history command: the
// chosen file's name, length and size with a button that opens the folder
// holding it, and the list of every recording made, newest first, with its
// menu of operations and the media-tag editor.
class EndRecord : public QDialog
{
    Q_OBJECT
public:
    explicit EndRecord(QWidget *parent = nullptr);
    ~EndRecord() override;

    void showAndActivate();
    // Places the window in the middle of an area (the display in use).
    void centreIn(const QRect &rcArea);
    // Reloads the list from the history and shows its first record.
    void initHistory();
    void setRecordAgainVisible(bool bVisible);
    void setOpenedFromHistory(bool bOpened) { m_bOpenedFromHistory = bOpened; }
    bool isOpenedFromHistory() const { return m_bOpenedFromHistory; }
    // A record made while the window is open goes to the top of the list.
    void addHistoryFile(const HistoryFileUtils::HistoryFileInfo &info);
    // Back after a screenshot that hid it.
    void onSnapedShow();
    // Stops the preview and closes the window.
    void closePreview();
    // A preview player has a file open (screenshots wait meanwhile).
    static bool isPreviewOpen() { return s_bPreviewOpen; }

    // "00:00:03" from a duration in microseconds; empty for no duration.
    static QString durationText(const QString &strMicroseconds);
    // The file's size on disk when it exists, else the size the record keeps.
    static QString sizeText(const HistoryFileUtils::HistoryFileInfo &info);

    // "<folder>/<base>_Slice.<ext>", then "_Slice(1)", ... for a trim of strSource.
    static QString sliceOutputPath(const QString &strSource);

protected:
    void changeEvent(QEvent *pEvent) override;

private:
    void showRecord(int nRow);
    HistoryFileUtils::HistoryFileInfo recordAt(int nRow) const;
    void connectList();
    void onRequestID3(const QString &strPath);
    void onListToolRequested(int nTool, const HistoryFileUtils::HistoryFileInfo &info);
    void previewRecord(const HistoryFileUtils::HistoryFileInfo &info);
    void onTrim();
    void onTrimKept();
    void startTrim(const HistoryFileUtils::HistoryFileInfo &info, qint64 nStartUs, qint64 nEndUs);
    void onEditTool(int nTool);
    void runEditTool(int nTool, const QString &strPath);
    void onSelectFile(const QString &strPath);
    void onOpenFolder();
    void onRecordAgain();
    void onRecommend();

    QLabel *m_pLblFileName = nullptr;
    QLabel *m_pLblDuration = nullptr;
    QLabel *m_pLblSize = nullptr;
    QPushButton *m_pBtnOpenFolder = nullptr;
    QPushButton *m_pBtnRecordAgain = nullptr;
    QPushButton *m_pBtnRecommend = nullptr;
    QPushButton *m_pBtnTrim = nullptr;
    QPushButton *m_pBtnEdit = nullptr;
    HistoryFileListWidget *m_pLstFiles = nullptr;
    VideoPlayer *m_pPlayer = nullptr;
    PlayerCtrlWdgForClip *m_pPlayerBar = nullptr;
    QLabel *m_pLblPreviewError = nullptr;
    bool m_bOpenedFromHistory = false;
    static bool s_bPreviewOpen;
};
