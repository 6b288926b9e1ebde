#pragma once

#include "watermark/WaterMarkInfo.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QGraphicsEffect;
class QThread;
class QWidget;

// The process-wide library of the user's watermarks, kept in "WaterMark.json"
// in the "WaterMark" folder of the application data location beside their
// pictures, and the index of the one applied to recordings ("WatermarkIndex",
// -1 = none). It also prepares the current watermark's picture for the
// recorder (CurWaterMarkImg.png) and tells the engine where to draw it.
class WaterMarkDataManage : public QObject
{
    Q_OBJECT
public:
    static WaterMarkDataManage *instance();

    int count() const { return m_lstWaterMark.size(); }
    // The name of watermark n; tr("No Watermark") for -1 or out of range.
    QString getWaterMarkName(int n) const;
    // Appends a text watermark of that name; returns its index.
    int addWaterMark(const QString &strName);

    // Fills the list from the file; false when there is no file or it cannot
    // be read or parsed (the list is then left as it was).
    bool loadWaterMarkDataFile();
    // Writes the list (never an empty one) atomically; a failure is shown,
    // and OK tries again.
    void saveWaterMarkDataFile();
    void createDefaultWaterMark();

    QString getWaterMarkDataFilePath(bool bCreate) const;
    // A path in the watermark folder: name.ext, or with overwrite false the
    // first free of name.ext, name1.ext, name2.ext ...; null when the folder
    // cannot be made.
    QString getWaterMarkFilePath(bool bOverwrite, const QString &strName, const QString &strExt) const;
    // A free path for name.png in the user's own temporary watermark folder.
    QString getTempFilePath(const QString &strName) const;
    // Notes a picture that a watermark no longer uses. It is deleted only
    // when it lies in the watermark folder (never the default picture nor a
    // user's own file) and only once the library was written without it.
    void removeWaterMarkFile(const QString &strPath);
    // Replaces the list; the current watermark becomes nCurIndex (-1 none),
    // also in the settings store.
    void setWaterMarkList(const QList<WaterMarkInfo> &list, int nCurIndex);
    // The picture a new record starts with.
    QString defaultPicturePath() const;
    // "watermark.png" shipped with the program.
    static QString programPicturePath();

    // Moves popup next to anchorRect of anchor: below it, right-aligned or
    // above when the screen has no room. An empty rect leaves it.
    static void adjustPopupPos(QWidget *popup, QWidget *anchor, const QRect &anchorRect);

    // Hands the current watermark's prepared picture and its place on a
    // frame of recordSize to the engine, or clears the engine's watermark;
    // true when one is set.
    bool setRecordWaterMark(const QSize &recordSize);
    // The prepared picture's path (null when nothing is to be drawn) and its
    // rectangle on a frame of recordSize.
    QString makeWaterMark(const QSize &recordSize, QRect &rect);
    // Where an item of imageSize goes inside area by the record's margins
    // and item size.
    static QRect calcWaterMarkRect(const QRect &area, const QSize &imageSize, const WaterMarkInfo &info);
    // Renders the record's text into the temporary text picture and points
    // the record's picture path at it (cleared on failure).
    void generateTextMarkFile(WaterMarkInfo &info) const;
    // Opacity and shadow of the record applied to its picture on a worker
    // (a wait dialog over parent, else a local event loop); with bSave the
    // result becomes the prepared picture.
    QImage applyImgEditParam(const WaterMarkInfo &info, bool bSave, QWidget *parent);
    // The image drawn through effect onto a canvas larger by the margins on
    // each side; the effect is taken over and deleted. Any thread.
    static QImage applyEffectToImage(const QImage &image, QGraphicsEffect *effect, int nMarginX, int nMarginY);
    // Writes an edited image as the prepared picture under a wait dialog.
    void onSaveImgEditedThread(const QImage &image, QWidget *parent);
    // Rebuilds the prepared picture for watermark index.
    void updateWaterMarkImage(int index);

    // The fingerprint of what the prepared picture shows for a record (its
    // drawing fields and its picture file's size and time).
    static QByteArray fingerprint(const WaterMarkInfo &info);

    int m_nWaterMarkIndex = -1;
    int &m_nCurIndex = m_nWaterMarkIndex;
    QList<WaterMarkInfo> m_lstWaterMark;

private:
    WaterMarkDataManage();
    void init();
    QString folder(bool bCreate) const;
    WaterMarkInfo recordAt(int index) const;
    // Makes the prepared picture from the record and notes its fingerprint.
    bool buildPreparedImage(WaterMarkInfo info);
    QString preparedImagePath() const;
    QString fingerprintPath() const;
    // nTextType: a ProgressDialogText, or -1 for the box's own text.
    void waitForThread(QThread *pThread, QWidget *parent, int nTextType);
    bool preparedImageIsFor(const WaterMarkInfo &info) const;
    void writeFingerprint(const WaterMarkInfo &info) const;

    // The file was there but could not be read: it is kept aside before the
    // first save replaces it.
    bool m_bFileUnreadable = false;
    // Pictures to delete once the library on disk no longer names them.
    QStringList m_lstPendingRemoval;
    void removePendingFiles();
};
