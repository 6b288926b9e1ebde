#pragma once

#include "history/HistoryFileUtils.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class WorkerThumbnailQThread;

// One row of the history list: tick box, thumbnail, name, duration, size,
// a marker for a file that is gone and an open-folder button shown while
// the pointer is over the row. Video thumbnails come from a worker thread.
class HistoryFileListItemWidget : public QWidget
{
    Q_OBJECT
public:
    HistoryFileListItemWidget(QListWidget *pList, QListWidgetItem *pItem);
    ~HistoryFileListItemWidget() override;

    void setInfo(const HistoryFileUtils::HistoryFileInfo &info, const QPixmap &defaultThumb);
    void setFileName(const QString &strName);
    void setChecked(bool bChecked);
    void setWidth(int nWidth);
    QString fullName() const;
    bool isSupportId3() const;
    bool isMissing() const { return m_bMissing; }
    bool saveThumbnail(const QString &strPath) const;
    int type() const { return m_nType; }
    // The size thumbnails are scaled to.
    QSize thumbFrameSize() const;

    // "hh:mm:ss" of a duration in microseconds (the time of day wraps).
    static QString durationText(const QString &strMicroseconds);
    // What "lblSize" shows for a record's size text: the text, except that
    // an existing file with bytes in it never reads as zero.
    static QString sizeShown(const QString &strRecordSize, const QString &strPath);

signals:
    void requestOpen();
    void widgetPressed(QListWidgetItem *pItem);
    void sigItemChecked(QListWidgetItem *pItem, bool bChecked);

public slots:
    void onShowThumb(const QImage &image);
    void onFinishWork();

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void enterEvent(QEvent *pEvent) override;
    void leaveEvent(QEvent *pEvent) override;

private:
    void buildForm();
    void startThumbnail(const HistoryFileUtils::HistoryFileInfo &info, const QPixmap &defaultThumb);
    void elideName();
    void showMissingMark(bool bShown);
    void showOpenButton(bool bShown);
    void showHovered(bool bHovered);

    QListWidgetItem *m_pItem = nullptr;
    bool m_bMissing = false;
    int m_nType = 1;
    QPointer<WorkerThumbnailQThread> m_pWorker;

    QFrame *m_pFrmLock = nullptr;
    QToolButton *m_pBtnMissing = nullptr;
    QCheckBox *m_pChItem = nullptr;
    QFrame *m_pFrmThumb = nullptr;
    QLabel *m_pLabThumb = nullptr;
    QLabel *m_pLblFileName = nullptr;
    QLabel *m_pLblDura = nullptr;
    QToolButton *m_pBtnOpen = nullptr;
    QLabel *m_pLblSize = nullptr;
};
