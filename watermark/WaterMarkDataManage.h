#pragma once

#include <QJsonArray>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The process-wide library of the user's watermarks, kept in "WaterMark.json"
// in the "WaterMark" folder of the application data location, and the index
// of the one applied to recordings ("WatermarkIndex", -1 = none). This form
// knows each watermark by its name; the rest of each record is kept as read
// and written back unchanged.
class WaterMarkDataManage : public QObject
{
    Q_OBJECT
public:
    static WaterMarkDataManage *instance();

    int count() const { return m_lstWaterMark.size(); }
    // The name of watermark n; tr("No Watermark") for -1 or out of range.
    QString getWaterMarkName(int n) const;
    // Appends a watermark of that name; returns its index.
    int addWaterMark(const QString &strName);

    bool loadWaterMarkDataFile();
    // Rebuilds the picture of watermark n that recordings carry.
    void updateWaterMarkImage(int n);
    // Writes the library; asks for write permission (OK retries) when the
    // file cannot be opened.
    void saveWaterMarkDataFile();
    QString getWaterMarkDataFilePath(bool bCreate) const;

    // Moves popup under anchorRect of anchor (global position), above it or
    // right-aligned when the screen has no room.
    static void adjustPopupPos(QWidget *popup, QWidget *anchor, const QRect &anchorRect);

    // Hands the chosen watermark's picture and place for a recording of that
    // size to the engine, or clears the engine's watermark; true when one is
    // applied. This form draws no watermark pictures yet, so it clears.
    bool applyForRecordingSize(const QSize &recordSize);

    int m_nWaterMarkIndex = -1;
    int &m_nCurIndex = m_nWaterMarkIndex;

private:
    WaterMarkDataManage();
    void createDefaultWaterMark();

    QJsonArray m_lstWaterMark;
};
