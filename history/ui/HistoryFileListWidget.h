#pragma once

#include "history/HistoryFileUtils.h"

#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>

class QAction;
class QMenu;
class QTimer;
class HistoryFileListItemWidget;

// The list of history records in the window after a recording. Records come
// a page at a time (8 first, 5 more each time the scroll bar reaches its
// end, all of them for a type filter); each row carries a tick box kept in
// step with the selection. Its context menu plays, edits, renames, shows and
// deletes files; what the window must serve leaves through the signals.
class HistoryFileListWidget : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString strDefultVideoThumb READ defaultVideoThumb WRITE setDefaultVideoThumb)
    Q_PROPERTY(QString strDefultAudioThumb READ defaultAudioThumb WRITE setDefaultAudioThumb)
    Q_PROPERTY(QString imageIcon MEMBER m_strImageIcon)
    Q_PROPERTY(QString videoIcon MEMBER m_strVideoIcon)
    Q_PROPERTY(QString audioIcon MEMBER m_strAudioIcon)
    Q_PROPERTY(int nAdjustX MEMBER m_nAdjustX)
    Q_PROPERTY(int nAdjustY MEMBER m_nAdjustY)
public:
    // The type filter's "every type".
    static const int kAllTypes = 3;
    static const int kFirstPage = 8;
    static const int kScrollPage = 5;

    explicit HistoryFileListWidget(QWidget *parent = nullptr);
    ~HistoryFileListWidget() override;

    void scheduleReload();
    void reloadFirstPage();
    // The next nCount records after the loaded ones; -1 for all of them.
    void loadMore(int nCount);
    void prependItem(const HistoryFileUtils::HistoryFileInfo &info);
    // 0 pictures, 1 videos, 2 audio, 3 all; loads every record first.
    void setTypeFilter(int nType);
    int typeFilter() const { return m_nTypeFilter; }
    void selectFirstOfType();
    int visibleCount() const;
    bool isSelectAll() const { return m_bSelectAll; }
    void setSelectAll(bool bOn, bool bApply);
    bool canMerge(const QList<QListWidgetItem *> &lstItems) const;
    void removeSelected();
    void clearAll();
    // The window's rename: the file gets strNewBase, made unique, keeping its
    // suffix; the record and the row follow only when the file was renamed.
    bool renameFile(const QString &strPath, const QString &strNewBase);
    void setParentWindow(QWidget *pWindow) { m_pParentWindow = pWindow; }

    QString pathOf(const QListWidgetItem *pItem) const;
    QString currentPath() const;
    HistoryFileListItemWidget *rowOf(QListWidgetItem *pItem) const;
    // The row's widget, made now if the row has not been in view yet.
    HistoryFileListItemWidget *ensureRow(QListWidgetItem *pItem);
    QMenu *contextMenu() const { return m_pMenu; }
    QAction *actionTrimmer() const { return m_pActTrimmer; }
    QAction *actionCompressor() const { return m_pActCompressor; }
    QAction *actionMerger() const { return m_pActMerger; }
    QAction *actionConverter() const { return m_pActConverter; }

    // "<folder>/<base>.<suffix>", or with "(1)", "(2)", ... before the dot
    // when that file exists.
    static QString uniquePath(const QString &strFolder, const QString &strBase, const QString &strSuffix);
    // The menu rename's filter: trimmed, without line breaks and | > < " ? * : / \.
    static QString cleanFileName(const QString &strName);
    // Moves the file to the desktop's trash on the global thread pool; the
    // caller does not wait. Failures are logged.
    static void deleteFileToCrash(const QString &strPath);

public slots:
    void insertItemBefore(const QString &strIndexPath, const QString &strNewPath);
    void selectFile(const QString &strPath);
    void refreshItem(const QString &strPath);
    void updateMenuState();

signals:
    void request_edit_cut_historylist(const HistoryFileUtils::HistoryFileInfo &info);
    void request_edit_compress(const HistoryFileUtils::HistoryFileInfo &info);
    void request_edit_videomerge(const HistoryFileUtils::HistoryFileInfo &info);
    void request_edit_cvt(const HistoryFileUtils::HistoryFileInfo &info);
    void request_edit_Extraction(const HistoryFileUtils::HistoryFileInfo &info);
    void request_edit_voiceenhance(const HistoryFileUtils::HistoryFileInfo &info);
    void requestID3(const QString &strPath);
    void requestClip(const HistoryFileUtils::HistoryFileInfo &info);
    void requestRename();
    // A file of the list now has another name.
    void sgFileRenamed(const QString &strOld, const QString &strNew);
    void request_opt_del();
    void sgReleaseCurPlay();
    void sgNowPlayCurItem();
    void sigSelectionChanged();
    void sigUpdateStateChange(bool bLoading);
    void wid(int nWidth);

protected:
    void contextMenuEvent(QContextMenuEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;

private:
    enum class Place { End, Top };
    void buildMenu();
    QAction *addMenuAction(const char *pszText, const char *pszName);
    // Records [nFrom, nTo) of lstRecords as rows from nRow on; bSelectAllTick:
    // select-all chooses them too.
    void insertRecords(int nRow, const QList<HistoryFileUtils::HistoryFileInfo> &lstRecords, int nFrom, int nTo,
        bool bSelectAllTick);
    // Whether the type filter hides a row (of that type).
    bool hiddenByFilter(int nType) const;
    bool hiddenByFilter(const QListWidgetItem *pItem) const;
    // Gives the rows in view, and a few around them, their widget; rows far
    // from the view lose theirs.
    void fillVisibleRows();
    // The rows in view and nMargin shown rows above and below them.
    void fillRows(int nMargin);
    void dropRowsAwayFrom(int nFirst, int nLast, int nSlack);
    void makeRowWidget(QListWidgetItem *pItem);
    static HistoryFileUtils::HistoryFileInfo recordOf(const QListWidgetItem *pItem);
    void setItemPath(QListWidgetItem *pItem, const QString &strPath);
    bool isMissing(QListWidgetItem *pItem) const;
    bool acceptedBy(QListWidgetItem *pItem, int nTool) const;
    HistoryFileListItemWidget *createItemWidget(QListWidgetItem *pItem, const HistoryFileUtils::HistoryFileInfo &info);
    void makeDefaultThumbs(const QSize &szFrame);
    QPixmap defaultThumb(int nType) const;
    QListWidgetItem *itemOfPath(const QString &strPath) const;
    int rowOfPath(const QString &strPath) const;
    bool checkCurrentFileExists();
    void selectOnlyCurrent();
    void selectRowZero();
    int firstShownRow() const;
    void connectSelection(bool bConnect);
    void takeItem(QListWidgetItem *pItem);
    void emitToolSignal(int nTool);
    void onItemSelectionChanged();
    void onItemDoubleClicked();
    void onPlay();
    void onOpenFolder();
    void onShare();
    void onMetadata();
    void onMerge();
    void onRequestRename();
    void onRemoveRequested();
    // The confirmed rows (those still in the list) and records go.
    void removeConfirmed(const QList<QPersistentModelIndex> &lstRows, const QStringList &lstPaths, bool bSelectAll);
    bool confirmDelete(const QString &strText);

    QString defaultVideoThumb() const { return m_strDefaultVideoThumb; }
    void setDefaultVideoThumb(const QString &strPath) { m_strDefaultVideoThumb = strPath; }
    QString defaultAudioThumb() const { return m_strDefaultAudioThumb; }
    void setDefaultAudioThumb(const QString &strPath) { m_strDefaultAudioThumb = strPath; }

    QMenu *m_pMenu = nullptr;
    QTimer *m_pFillTimer = nullptr;
    QTimer *m_pMarginTimer = nullptr;
    QAction *m_pActPlay = nullptr;
    QAction *m_pActTrimmer = nullptr;
    QAction *m_pActCompressor = nullptr;
    QAction *m_pActConverter = nullptr;
    QAction *m_pActMerger = nullptr;
    QAction *m_pActExtractor = nullptr;
    QAction *m_pActBooster = nullptr;
    QAction *m_pActMetadata = nullptr;
    QAction *m_pActRename = nullptr;
    QAction *m_pActOpenFolder = nullptr;
    QAction *m_pActShare = nullptr;
    QAction *m_pActDelete = nullptr;

    int m_nTypeFilter = kAllTypes;
    QList<QListWidgetItem *> m_lstSelected;
    QList<QPersistentModelIndex> m_lstWithWidget; // rows that have their widget
    bool m_bSelectAll = false;
    bool m_bClosing = false;
    int m_nFill = 0; // counts the fillings anew of the list
    QPointer<QWidget> m_pParentWindow;
    QPixmap m_pixVideoThumb;
    QPixmap m_pixAudioThumb;
    bool m_bThumbsMade = false;
    QString m_strDefaultVideoThumb;
    QString m_strDefaultAudioThumb;
    QString m_strImageIcon;
    QString m_strVideoIcon;
    QString m_strAudioIcon;
    int m_nAdjustX = 0;
    int m_nAdjustY = 0;
};
