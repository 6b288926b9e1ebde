#pragma once

#include <QString>
#include <QVector>
#include <functional>

class QWidget;

// The editing tools, numbered as the editing library numbers them.
enum EEditDlgType {
    EEditDlgNone = 0,
    EEditDlgTrimmer = 1,
    EEditDlgCompressor = 2,
    EEditDlgMerger = 3,
    EEditDlgConverter = 4,
    EEditDlgExtractor = 5,
    EEditDlgBooster = 6,
};

namespace EditParam {

// One history record as the editing library sees it.
struct HistoryFileInfo
{
    QString fileName;
    QString filePath;
    int type = 0;
    QString resolution;
    QString duration;
    QString size;
    QString origin;
};

// One output file of an editing tool.
struct SCvtResultParam
{
    int nReserved = 0;
    QString strOutputPath;
    int nWidth = 0;
    int nHeight = 0;
    unsigned char cReserved = 0;
    qint64 llDuration = 0; // microseconds; negative for a still picture
    bool bHasVideo = false;
    int nSourceMode = 0;
};

} // namespace EditParam

// What the program hands the editing library: its owner window and the
// callbacks through which the tools reach the history and the feedback form.
struct EditCommonInfo
{
    QWidget *pOwner = nullptr;
    std::function<void(EEditDlgType, QVector<EditParam::HistoryFileInfo> &)> m_cbGetZRFiles;
    std::function<void(EEditDlgType, QVector<EditParam::SCvtResultParam>)> m_cbConvertResults;
    std::function<void(EEditDlgType, QWidget *)> m_cbFeedback;
};
