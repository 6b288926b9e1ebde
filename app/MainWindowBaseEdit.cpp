// The callbacks through which the editing tools reach the history and the
// feedback form.
#include "app/MainWindowBase.h"

#include "Utility/Log.h"
#include "app/Utils.h"
#include "history/HistoryFileUtils.h"
#include "history/checkeditfilefmt.h"
#include "history/editwrapper.h"
#include "mainwindow/MainWindow.h"
#include "outreach/FeedBackDialog.h"

#include <QFileInfo>

namespace {

// Maps 1, 2 and 3 to "2", "3" and "4". An unknown mode gets "3", the same as mode 2.
QString originCode(int nSourceMode)
{
    switch (nSourceMode) {
    case 1:
        return "2";
    case 2:
        return "3";
    case 3:
        return "4";
    default:
        return "3";
    }
}

} // namespace

// Hands the editing tools three lambdas that forward to the methods below. They capture this, so
// the window must outlive every call made through them.
void MainWindowBase::registerEditCallbacks()
{
    EditCommonInfo info;
    info.pOwner = this;
    info.m_cbGetZRFiles = [this](EEditDlgType type, QVector<EditParam::HistoryFileInfo> &lstFiles) {
        onMergeHistoryRequested(type, lstFiles);
    };
    info.m_cbConvertResults = [this](EEditDlgType type, QVector<EditParam::SCvtResultParam> lstResults) {
        onConversionResults(type, lstResults);
    };
    info.m_cbFeedback = [this](EEditDlgType type, QWidget *pWidget) { onFeedbackFromEditor(type, pWidget); };
    editwrapper::setCommonInfo(info);
}

// Appends to the caller's list and leaves entries already in it alone. The type is ignored:
// records are tested against the merger's formats whichever editor asks.
void MainWindowBase::onMergeHistoryRequested(EEditDlgType type, QVector<EditParam::HistoryFileInfo> &lstFiles)
{
    Q_UNUSED(type);
    for (const HistoryFileUtils::HistoryFileInfo &record : HistoryFileUtils::loadAll()) {
        // An unsupported file is logged and skipped; the remaining records are still offered.
        if (!checkeditfilefmt(EEditDlgMerger, record.filePath)) {
            Log("m_cbGetZRFiles", 2, "addTreeItemTitle bSpt_videomerge = false,file = %s",
                record.filePath.toUtf8().constData());
            continue;
        }
        // The history and the editors use separate structs of the same name, so the fields are
        // copied one by one.
        EditParam::HistoryFileInfo file;
        file.fileName = record.fileName;
        file.filePath = record.filePath;
        file.type = record.type;
        file.resolution = record.resolution;
        file.duration = record.duration;
        file.size = record.size;
        file.origin = record.origin;
        lstFiles.append(file);
    }
}

// Turns each result into a history record, marks its file as converted and shows the record in the
// main window's list.
void MainWindowBase::onConversionResults(EEditDlgType type, QVector<EditParam::SCvtResultParam> lstResults)
{
    Q_UNUSED(type);
    for (const EditParam::SCvtResultParam &result : lstResults) {
        // A negative duration gives type 0, whatever the streams; otherwise 1 stands for a result
        // with video and 2 for one without.
        const int nType = result.llDuration < 0 ? 0 : (result.bHasVideo ? 1 : 2);
        QString strResolution;
        // Stays empty without video or when a side is not positive; 1920 by 1080 becomes
        // "1920*1080".
        if (result.bHasVideo && result.nWidth > 0 && result.nHeight > 0)
            strResolution = QString("%1*%2").arg(result.nWidth).arg(result.nHeight);
        double dValue = 0;
        const QString strUnit = formatSizeUnit(QFileInfo(result.strOutputPath).size(), dValue);
        // The cast cuts off the fraction: a value of 12.7 is stored as 12 followed by its unit.
        const QString strSize = QString("%1%2").arg(qint64(dValue)).arg(strUnit);
        // add returns the finished record, and that same record goes to the list below, so the
        // list and the history show the same data.
        const HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::add(result.strOutputPath, nType,
            strResolution, QString::number(result.llDuration), strSize, originCode(result.nSourceMode));
        HistoryFileUtils::addConvertedFile(result.strOutputPath);
        m_pMainWindow->onAddListItem(record);
    }
}

// Uses a form of its own on the stack, apart from m_pFeedback, and blocks until it is closed.
void MainWindowBase::onFeedbackFromEditor(EEditDlgType type, QWidget *pWidget)
{
    Q_UNUSED(type);
    Q_UNUSED(pWidget);
    FeedBackDialog dialog(window());
    dialog.setModal(true);
    dialog.show();
    dialog.exec();
}
