#pragma once

#include <QString>
#include <QStringList>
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

// What the program hands the editing library: its owner window, then
// thirteen callback slots in a fixed order, through which the tools reach
// the program. The program fills slot 6 (the history files the File Merger
// may take), slot 7 (files a tool made) and slot 13 (the feedback form);
// the other slots are kept for the library and left empty.
struct EditCommonInfo
{
    using Unused = std::function<void()>;

    QWidget *pOwner = nullptr;
    Unused m_cbSlot1;
    Unused m_cbSlot2;
    Unused m_cbSlot3;
    Unused m_cbSlot4;
    Unused m_cbSlot5;
    std::function<void(EEditDlgType, QVector<EditParam::HistoryFileInfo> &)> m_cbGetZRFiles; // slot 6
    std::function<void(EEditDlgType, QVector<EditParam::SCvtResultParam>)> m_cbConvertResults; // slot 7
    Unused m_cbSlot8;
    Unused m_cbSlot9;
    Unused m_cbSlot10;
    Unused m_cbSlot11;
    Unused m_cbSlot12;
    std::function<void(EEditDlgType, QWidget *)> m_cbFeedback; // slot 13
};

// What runs one tool: the file (or, for the File Merger, the files), the
// folder its output goes to and the calling window.
struct EditDlgParam
{
    QString file;
    QStringList files;
    QString outDir;
    QWidget *parent = nullptr;
};
