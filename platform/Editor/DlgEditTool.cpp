#include "DlgEditTool.h"

#include "MediaCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Tool
{
    const char *pszName;
    const char *pszTag;
};
const Tool kTools[] = {
    {QT_TRANSLATE_NOOP("DlgEditTool", "Advanced Trimmer"), "Trim"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Video Compressor"), "Compress"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "File Merger"), "Merge"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Media Converter"), "Convert"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Sound Extractor"), "Audio"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Sound Booster"), "Boost"},
};

bool validTool(int nTool)
{
    return nTool >= 1 && nTool <= 6;
}

QStringList inputsOf(int nTool, const EditDlgParam &param)
{
    return nTool == 3 ? param.files : QStringList{param.file};
}
} // namespace

QString DlgEditTool::toolName(int nTool)
{
    return validTool(nTool) ? tr(kTools[nTool - 1].pszName) : QString();
}

QString DlgEditTool::outputPath(int nTool, const EditDlgParam &param)
{
    const QStringList lstInputs = inputsOf(nTool, param);
    if (!validTool(nTool) || lstInputs.isEmpty() || lstInputs.first().isEmpty())
        return QString();
    const QFileInfo first(lstInputs.first());
    QString strExt = first.suffix();
    if (nTool == 4)
        strExt = "mkv";
    else if (nTool == 5)
        strExt = MediaCopy::soundExtension(first.filePath());
    if (strExt.isEmpty())
        return QString();
    const QString strFolder = param.outDir.isEmpty() ? first.path() : param.outDir;
    const QString strBase = strFolder + "/" + first.completeBaseName() + "_" + kTools[nTool - 1].pszTag;
    QString strPath = strBase + "." + strExt;
    for (int n = 1; QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink(); ++n)
        strPath = QString("%1(%2).%3").arg(strBase).arg(n).arg(strExt);
    return strPath;
}

DlgEditTool::DlgEditTool(int nTool, const EditDlgParam &param, const EditCommonInfo &info)
    : QDialog(param.parent)
    , m_nTool(nTool)
    , m_param(param)
    , m_info(info)
    , m_strOutput(outputPath(nTool, param))
{
    setObjectName("DlgEditTool");
    setWindowTitle(toolName(nTool));
    setModal(true);
    auto *pLayout = new QVBoxLayout(this);
    const QStringList lstInputs = inputsOf(nTool, param);
    auto *pLblFiles = new QLabel(tr("File: %1").arg(lstInputs.join("\n")), this);
    pLblFiles->setObjectName("lblFiles");
    pLayout->addWidget(pLblFiles);
    m_pLblStatus = new QLabel(m_strOutput.isEmpty() ? tr("This file cannot be edited with this tool.")
                                                    : tr("Output: %1").arg(QDir::toNativeSeparators(m_strOutput)),
        this);
    m_pLblStatus->setObjectName("lblStatus");
    m_pLblStatus->setWordWrap(true);
    pLayout->addWidget(m_pLblStatus);
    auto *pButtons = new QHBoxLayout;
    pButtons->addStretch();
    m_pBtnRun = new QPushButton(tr("Run"), this);
    m_pBtnRun->setObjectName("btnRun");
    m_pBtnRun->setEnabled(!m_strOutput.isEmpty());
    auto *pBtnCancel = new QPushButton(tr("Cancel"), this);
    pBtnCancel->setObjectName("btnCancel");
    pButtons->addWidget(m_pBtnRun);
    pButtons->addWidget(pBtnCancel);
    pLayout->addLayout(pButtons);
    connect(m_pBtnRun, &QPushButton::clicked, this, &DlgEditTool::onRun);
    connect(pBtnCancel, &QPushButton::clicked, this, [this] { done(0); });
    resize(420, sizeHint().height());
}

void DlgEditTool::onRun()
{
    m_pBtnRun->setEnabled(false);
    const MediaCopy::Result result = MediaCopy::copy(inputsOf(m_nTool, m_param), m_strOutput, m_nTool == 5);
    if (!result.bOk) {
        m_pLblStatus->setText(result.strError);
        return;
    }
    EditParam::SCvtResultParam made;
    made.strOutputPath = m_strOutput;
    made.nWidth = result.nWidth;
    made.nHeight = result.nHeight;
    made.llDuration = result.nDurationUs;
    made.bHasVideo = result.bHasVideo;
    made.nSourceMode = 1;
    if (m_info.m_cbConvertResults)
        m_info.m_cbConvertResults(EEditDlgType(m_nTool), {made});
    done(1);
}
