/*
 * Shows a modal dialog for one of six editing tools, chosen by a number from 1 to 6 that also
 * decides which choice widgets exist. The constructor probes the first input, builds the choices
 * and names the output. Run turns the choices into an EditPlan and gives its parts to a RecodeJob,
 * whose finished signal returns to onFinished; the Sound Extractor instead copies its stream
 * within the click. Both ways end in report, which hands over the written file and closes the
 * dialog. m_strOutput, m_plan and m_nSizeRuns carry a run's state from its start to its finish.
 */
#include "DlgEditTool.h"

#include "MediaCopy.h"
#include "RecodeJob.h"

#include "Framework/YkResourceMgr.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {
// The name is only marked for translation here and translated when toolName asks for it; the tag
// goes into file names untranslated.
struct Tool
{
    const char *pszName;
    const char *pszTag;
};
// The order is the numbering: tool n is entry n - 1, and the numbers compared throughout this code
// (1 trims, 5 extracts sound) depend on it.
const Tool kTools[] = {
    {QT_TRANSLATE_NOOP("DlgEditTool", "Advanced Trimmer"), "Trim"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Video Compressor"), "Compress"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "File Merger"), "Merge"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Media Converter"), "Convert"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Sound Extractor"), "Audio"},
    {QT_TRANSLATE_NOOP("DlgEditTool", "Sound Booster"), "Boost"},
};
const char *kTimeFormat = "HH:mm:ss.zzz";

bool validTool(int nTool)
{
    return nTool >= 1 && nTool <= 6;
}

// The tools that code the file again; the Sound Extractor copies its
// sound as it is.
bool recodes(int nTool)
{
    return validTool(nTool) && nTool != 5;
}

// Only the Merger takes the whole list. The others get a list of one, which may hold an empty
// string, so callers check the first entry as well as the list.
QStringList inputsOf(int nTool, const EditDlgParam &param)
{
    return nTool == 3 ? param.files : QStringList{param.file};
}

// Clamped to the last millisecond of a day, since a QTime holds no more: anything longer reads
// 23:59:59.999. Microseconds below a millisecond are cut off, so 1234567 becomes 00:00:01.234.
QString timeText(qint64 nUs)
{
    return QTime::fromMSecsSinceStartOfDay(int(qBound<qint64>(0, nUs / 1000, 86399999))).toString(kTimeFormat);
}

// Microseconds, or -1 for a text that is no time.
qint64 timeUs(const QString &strText)
{
    // Milliseconds are tried first and may be left out: "00:01:30" fails the first format, passes
    // the second and gives 90000000.
    QTime time = QTime::fromString(strText.trimmed(), kTimeFormat);
    if (!time.isValid())
        time = QTime::fromString(strText.trimmed(), "HH:mm:ss");
    return time.isValid() ? qint64(time.msecsSinceStartOfDay()) * 1000 : -1;
}
} // namespace

QString DlgEditTool::toolName(int nTool)
{
    return validTool(nTool) ? tr(kTools[nTool - 1].pszName) : QString();
}

// Gives an empty string when the tool, the first input or the extension is missing, which callers
// read as "cannot run". For the Trimmer, a.b.mp4 becomes a.b_Trim.mp4, then a.b_Trim(1).mp4 if
// that is taken.
QString DlgEditTool::outputPath(int nTool, const EditDlgParam &param, const QString &strExtension)
{
    const QStringList lstInputs = inputsOf(nTool, param);
    if (!validTool(nTool) || lstInputs.isEmpty() || lstInputs.first().isEmpty() || strExtension.isEmpty())
        return QString();
    const QFileInfo first(lstInputs.first());
    const QString strFolder = param.outDir.isEmpty() ? first.path() : param.outDir;
    const QString strBase = strFolder + "/" + first.completeBaseName() + "_" + kTools[nTool - 1].pszTag;
    QString strPath = strBase + "." + strExtension;
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately to count such a name as taken.
    for (int n = 1; QFileInfo::exists(strPath) || QFileInfo(strPath).isSymLink(); ++n)
        strPath = QString("%1(%2).%3").arg(strBase).arg(n).arg(strExtension);
    return strPath;
}

DlgEditTool::DlgEditTool(int nTool, const EditDlgParam &param, const EditCommonInfo &info)
    : YkDialogBase(param.parent)
    , m_nTool(nTool)
    , m_param(param)
    , m_info(info)
{
    setObjectName("DlgEditTool");
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowTitle(toolName(nTool));
    setModal(true);
    const QStringList lstInputs = inputsOf(nTool, param);
    // Only the first input is measured; the Trimmer's ranges are checked against this length.
    // value(0) gives an empty path for an empty list, where first() would not be allowed.
    m_nDurationUs = capture::MediaRecoder::probe(QFile::encodeName(lstInputs.value(0)).toStdString()).nDurationUs;
    auto *pLayout = new QVBoxLayout(clientFrame());
    QStringList lstNames;
    QStringList lstPaths;
    for (const QString &strInput : lstInputs) {
        lstNames << QFileInfo(strInput).fileName();
        lstPaths << QDir::toNativeSeparators(strInput);
    }
    const QString strFiles = lstNames.size() > 1 ? tr("Files: %1") : tr("File: %1");
    auto *pLblFiles = new QLabel(strFiles.arg(lstNames.join("\n")), this);
    pLblFiles->setObjectName("lblFiles");
    pLblFiles->setToolTip(lstPaths.join("\n"));
    pLayout->addWidget(pLblFiles);
    // The choices must be built before showOutput, which reads the Converter's format box to find
    // the extension.
    buildChoices(pLayout);
    m_pLblStatus = new QLabel(this);
    m_pLblStatus->setObjectName("lblStatus");
    m_pLblStatus->setWordWrap(true);
    pLayout->addWidget(m_pLblStatus);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progress");
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    pLayout->addWidget(m_pProgress);
    auto *pButtons = new QHBoxLayout;
    pButtons->addStretch();
    m_pBtnRun = new QPushButton(tr("Run"), this);
    m_pBtnRun->setObjectName("btnRun");
    m_pBtnCancel = new QPushButton(tr("Cancel"), this);
    m_pBtnCancel->setObjectName("btnCancel");
    pButtons->addWidget(m_pBtnRun);
    pButtons->addWidget(m_pBtnCancel);
    pLayout->addLayout(pButtons);
    // Made before any button can be pressed, because reject asks the job whether it is running
    // without a null check.
    m_pJob = new RecodeJob(this);
    connect(m_pJob, &RecodeJob::sgProgress, m_pProgress, &QProgressBar::setValue);
    connect(m_pJob, &RecodeJob::sgFinished, this, &DlgEditTool::onFinished);
    // Five tools code on the job's thread; the Sound Extractor gets the plain copy instead.
    connect(m_pBtnRun, &QPushButton::clicked, this, recodes(nTool) ? &DlgEditTool::onRun : &DlgEditTool::onCopyRun);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &DlgEditTool::reject);
    // Needs the status label and the Run button, and switches Run off when there is no output
    // name.
    showOutput();
    postCreateDerivedDialog(true, false, nullptr);
    // Sized with the skin's paddings, which polishing brings, and wide
    // enough that the choices' drop-downs show their longest entries whole.
    ensurePolished();
    resize(qMax(YkResourceMgr::zoomedPixels(520), sizeHint().width()), sizeHint().height());
}

DlgEditTool::~DlgEditTool()
{
    // The job (a child) stops and waits for its thread as it goes.
    if (m_pJob && m_pJob->isRunning())
        m_pJob->cancel();
}

// The Merger and the Sound Extractor have no choices. Widgets of the tools not chosen stay null,
// which setRunning relies on.
void DlgEditTool::buildChoices(QVBoxLayout *pLayout)
{
    if (m_nTool == 1)
        buildTrimmer(pLayout);
    else if (m_nTool == 2)
        buildCompressor(pLayout);
    else if (m_nTool == 4)
        buildConverter(pLayout);
    else if (m_nTool == 6)
        buildBooster(pLayout);
}

void DlgEditTool::buildTrimmer(QVBoxLayout *pLayout)
{
    pLayout->addWidget(new QLabel(tr("Parts to keep, laid end to end in this order:"), this));
    m_pTblRanges = new QTableWidget(0, 2, this);
    m_pTblRanges->setObjectName("tblRanges");
    m_pTblRanges->setHorizontalHeaderLabels({tr("Start"), tr("End")});
    m_pTblRanges->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTblRanges->verticalHeader()->hide();
    m_pTblRanges->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTblRanges->setMinimumHeight(120);
    pLayout->addWidget(m_pTblRanges);
    auto *pRow = new QHBoxLayout;
    auto *pBtnAdd = new QPushButton(tr("Add part"), this);
    pBtnAdd->setObjectName("btnAddRange");
    auto *pBtnRemove = new QPushButton(tr("Remove part"), this);
    pBtnRemove->setObjectName("btnRemoveRange");
    pRow->addWidget(pBtnAdd);
    pRow->addWidget(pBtnRemove);
    pRow->addStretch();
    pLayout->addLayout(pRow);
    // A new part starts as the whole file, to be narrowed by editing its two cells.
    connect(pBtnAdd, &QPushButton::clicked, this, [this] { addRange(0, m_nDurationUs); });
    connect(pBtnRemove, &QPushButton::clicked, this, [this] {
        // The last row cannot be removed, so there is always a part to keep. With no row selected
        // currentRow is -1, and the first row goes.
        if (m_pTblRanges->rowCount() > 1)
            m_pTblRanges->removeRow(qMax(0, m_pTblRanges->currentRow()));
    });
    addRange(0, m_nDurationUs);
}

// Both cells get an item at once, because makePlan reads their text without checking for null.
void DlgEditTool::addRange(qint64 nStartUs, qint64 nEndUs)
{
    const int nRow = m_pTblRanges->rowCount();
    m_pTblRanges->insertRow(nRow);
    m_pTblRanges->setItem(nRow, 0, new QTableWidgetItem(timeText(nStartUs)));
    m_pTblRanges->setItem(nRow, 1, new QTableWidgetItem(timeText(nEndUs)));
}

void DlgEditTool::buildCompressor(QVBoxLayout *pLayout)
{
    auto *pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(tr("Compress by:"), this));
    m_pCmbQuality = new QComboBox(this);
    m_pCmbQuality->setObjectName("cmbQuality");
    // The entries are added in the order of the enum's values 0, 1 and 2, since the box's index is
    // later passed on as the quality. "File size" follows as index 3, which setRunning, makePlan
    // and the handler below test for.
    for (int nQuality : {EditPlan::High, EditPlan::Medium, EditPlan::Low}) {
        const char *pszName = nQuality == EditPlan::High ? QT_TR_NOOP("High quality")
            : nQuality == EditPlan::Medium                ? QT_TR_NOOP("Medium quality")
                                                          : QT_TR_NOOP("Small file");
        m_pCmbQuality->addItem(tr("%1 (about %2% of the size)").arg(tr(pszName)).arg(EditPlan::qualityPercent(nQuality)));
    }
    m_pCmbQuality->addItem(tr("File size"));
    m_pCmbQuality->setCurrentIndex(EditPlan::Medium);
    pRow->addWidget(m_pCmbQuality, 1);
    m_pSpnSize = new QSpinBox(this);
    m_pSpnSize->setObjectName("spnSize");
    m_pSpnSize->setSuffix(" MB");
    const qint64 nSourceMb = QFileInfo(m_param.file).size() / (1024 * 1024);
    // From 1 MB up to the source's size, starting at half: a 100 MB file gives 1 to 100 and 50.
    // qMax keeps the range valid for a file under 1 MB, where the division yields 0.
    m_pSpnSize->setRange(1, int(qMax<qint64>(1, nSourceMb)));
    m_pSpnSize->setValue(int(qMax<qint64>(1, nSourceMb / 2)));
    m_pSpnSize->setEnabled(false);
    pRow->addWidget(m_pSpnSize);
    pLayout->addLayout(pRow);
    connect(m_pCmbQuality, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this](int nIndex) { m_pSpnSize->setEnabled(nIndex == 3); });
}

void DlgEditTool::buildConverter(QVBoxLayout *pLayout)
{
    auto *pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(tr("Format:"), this));
    m_pCmbFormat = new QComboBox(this);
    m_pCmbFormat->setObjectName("cmbFormat");
    for (const EditPlan::Format &format : EditPlan::formats())
        m_pCmbFormat->addItem(format.pszLabel);
    pRow->addWidget(m_pCmbFormat, 1);
    pRow->addWidget(new QLabel(tr("Video codec:"), this));
    m_pCmbCodec = new QComboBox(this);
    m_pCmbCodec->setObjectName("cmbCodec");
    pRow->addWidget(m_pCmbCodec, 1);
    pLayout->addLayout(pRow);
    // The first fill comes before the connection; showOutput is left to the constructor, as the
    // status label and Run button do not exist yet.
    fillCodecs();
    // A new format changes both the codecs offered and the extension, and so the output's name.
    connect(m_pCmbFormat, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        fillCodecs();
        showOutput();
    });
}

void DlgEditTool::buildBooster(QVBoxLayout *pLayout)
{
    auto *pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(tr("Volume:"), this));
    m_pSpnVolume = new QSpinBox(this);
    m_pSpnVolume->setObjectName("spnVolume");
    m_pSpnVolume->setSuffix(" %");
    // Starts above 100, as this tool only makes sound louder; 200 doubles it.
    m_pSpnVolume->setRange(110, 500);
    m_pSpnVolume->setSingleStep(10);
    m_pSpnVolume->setValue(200);
    pRow->addWidget(m_pSpnVolume);
    pRow->addStretch();
    pLayout->addLayout(pRow);
}

// The entries follow the order of the format's encoder names, so the chosen index also picks the
// encoder in EditPlan::convert. A sound format has none: the box is emptied and its index becomes
// -1.
void DlgEditTool::fillCodecs()
{
    const EditPlan::Format &format = EditPlan::formats().at(m_pCmbFormat->currentIndex());
    m_pCmbCodec->clear();
    m_pCmbCodec->addItems(format.lstVideoLabels);
    m_pCmbCodec->setEnabled(!format.lstVideoLabels.isEmpty());
}

// Fills pPlan from the widgets of the current tool. It returns false when a range is wrong or the
// plan has no parts, and then nothing may be started.
bool DlgEditTool::makePlan(EditPlan *pPlan)
{
    if (m_nTool == 1) {
        QVector<QPair<qint64, qint64>> ranges;
        for (int nRow = 0; nRow < m_pTblRanges->rowCount(); ++nRow) {
            const qint64 nStart = timeUs(m_pTblRanges->item(nRow, 0)->text());
            qint64 nEnd = timeUs(m_pTblRanges->item(nRow, 1)->text());
            // The cells hold whole milliseconds, so an untouched end can lie just short of the
            // real one. A length of 10000500 shows as 00:00:10.000, reads back as 10000000 and,
            // being at least 9999500, becomes 0; taken literally it would cut off the tail.
            if (nEnd >= m_nDurationUs - 1000)
                nEnd = 0; // to the end of the file
            // An unreadable text arrives as -1 and is caught here too. An end of 0 is exempt from
            // the order check because it means the end of the file.
            if (nStart < 0 || nEnd < 0 || (nEnd > 0 && nEnd <= nStart) || nStart >= m_nDurationUs) {
                showStatus(tr("Part %1 is not a time range within the file.").arg(nRow + 1));
                return false;
            }
            ranges << qMakePair(nStart, nEnd);
        }
        *pPlan = EditPlan::trim(m_param.file, ranges);
    } else if (m_nTool == 2) {
        // With "File size" chosen the quality passed is 3, which has no effect because a target
        // above 0 takes precedence. 25 MB is passed as 26214400 bytes.
        const bool bBySize = m_pCmbQuality->currentIndex() == 3;
        *pPlan = EditPlan::compress(m_param.file, m_pCmbQuality->currentIndex(),
            bBySize ? qint64(m_pSpnSize->value()) * 1024 * 1024 : 0);
    } else if (m_nTool == 3) {
        *pPlan = EditPlan::merge(m_param.files);
    } else if (m_nTool == 6) {
        *pPlan = EditPlan::boost(m_param.file, m_pSpnVolume->value());
        // boost leaves the plan without parts when it finds no sound; the message is set here,
        // since onRun returns silently on false.
        if (pPlan->parts.empty())
            showStatus(tr("The file could not be written.") + "\n" + tr("It holds no sound to make louder."));
    } else {
        *pPlan = EditPlan::convert(m_param.file, m_pCmbFormat->currentIndex(), m_pCmbCodec->currentIndex());
    }
    return !pPlan->parts.empty();
}

// Works out the output name before any run, so the user sees it beforehand. The Sound Extractor
// writes to exactly this name, while onRun works it out again.
void DlgEditTool::showOutput()
{
    QString strExtension;
    if (recodes(m_nTool)) {
        if (m_nTool == 4)
            strExtension = EditPlan::formats().at(m_pCmbFormat->currentIndex()).pszExtension;
        else if (m_nTool == 3)
            strExtension = EditPlan::merge(m_param.files).strExtension;
        else
            strExtension = QFileInfo(m_param.file).suffix();
    } else {
        strExtension = MediaCopy::soundExtension(m_param.file);
    }
    m_strOutput = outputPath(m_nTool, m_param, strExtension);
    m_pBtnRun->setEnabled(!m_strOutput.isEmpty());
    if (m_strOutput.isEmpty())
        showStatus(tr("This file cannot be edited with this tool."));
    else
        showStatus(tr("Output: %1"), true);
}

void DlgEditTool::showStatus(const QString &strText, bool bNamesOutput)
{
    m_pLblStatus->setText(bNamesOutput ? strText.arg(QFileInfo(m_strOutput).fileName()) : strText);
    m_pLblStatus->setToolTip(bNamesOutput ? QDir::toNativeSeparators(m_strOutput) : QString());
}

// Locks the choices while a run is going, so the widgets keep showing what is being written. Only
// the current tool's widgets exist, hence the null checks.
void DlgEditTool::setRunning(bool bRunning)
{
    m_pBtnRun->setEnabled(!bRunning);
    for (QWidget *pChoice :
        std::initializer_list<QWidget *>{m_pTblRanges, m_pCmbQuality, m_pCmbFormat, m_pCmbCodec, m_pSpnVolume}) {
        if (pChoice)
            pChoice->setEnabled(!bRunning);
    }
    // Unlocking must not wake the size box unless "File size" is the choice.
    if (m_pSpnSize)
        m_pSpnSize->setEnabled(!bRunning && m_pCmbQuality->currentIndex() == 3);
}

void DlgEditTool::onRun()
{
    EditPlan plan;
    if (!makePlan(&plan))
        return;
    // Named afresh, since a file may have taken the name shown earlier; the number in brackets
    // then moves on.
    m_strOutput = outputPath(m_nTool, m_param, plan.strExtension);
    if (m_strOutput.isEmpty())
        return;
    setRunning(true);
    m_pProgress->setValue(0);
    showStatus(tr("Writing %1 ..."), true);
    // Kept beyond this call because runAgainForSize corrects this plan once the size of the
    // written file is known.
    m_plan = plan;
    m_nSizeRuns = 0;
    m_pJob->start(plan.parts, m_strOutput, plan.options);
}

// The Compressor's file missed the size it names by more than a little:
// written once more (at most twice) with the rate the miss shows.
bool DlgEditTool::runAgainForSize()
{
    const qint64 nMade = QFileInfo(m_strOutput).size();
    // The removal stands last, so the file is deleted only when another run is really due. If it
    // cannot be removed, false is returned and the existing file is reported as the result.
    if (m_nTool != 2 || m_plan.reachedTarget(nMade) || m_nSizeRuns >= 2 || !QFile::remove(m_strOutput))
        return false;
    ++m_nSizeRuns;
    // Each correction starts from the rate of the run before, so a second one refines the first.
    m_plan = m_plan.correctedFor(nMade);
    setRunning(true);
    m_pProgress->setValue(0);
    showStatus(tr("Writing %1 again to come closer to the size ..."), true);
    m_pJob->start(m_plan.parts, m_strOutput, m_plan.options);
    return true;
}

// The controls are unlocked first, which leaves the dialog ready for another try after a cancel or
// a failure. Cancelling is told apart from failing, as it has no error to show.
void DlgEditTool::onFinished(int nResult, const QString &strError, const capture::MediaRecoder::Info &info)
{
    setRunning(false);
    if (nResult == capture::MediaRecoder::Aborted) {
        m_pProgress->setValue(0);
        showStatus(tr("Cancelled: no file was written."));
        return;
    }
    if (nResult != capture::MediaRecoder::Done) {
        showStatus(tr("The file could not be written.") + "\n" + strError);
        return;
    }
    // Another run ends in this method again, so report is reached only after the last one.
    if (runAgainForSize())
        return;
    report(m_strOutput, info.nWidth, info.nHeight, info.nDurationUs, info.bHasVideo);
}

// The Sound Extractor copies the stream as it is (quick, nothing coded).
void DlgEditTool::onCopyRun()
{
    // The copy returns its result directly, with no signal to wait for. Run is enabled again only
    // on failure, as success closes the dialog.
    m_pBtnRun->setEnabled(false);
    const MediaCopy::Result result = MediaCopy::copy(inputsOf(m_nTool, m_param), m_strOutput, true);
    if (!result.bOk) {
        showStatus(result.strError);
        m_pBtnRun->setEnabled(true);
        return;
    }
    report(m_strOutput, result.nWidth, result.nHeight, result.nDurationUs, result.bHasVideo);
}

// The length a player shows for the written file: its longest stream, as
// the container says. The pictures of a still screen end well before its
// sound (a picture is taken only when the screen changes), so the length
// the tools counted from the pictures is short of the file's.
qint64 DlgEditTool::writtenLengthUs(const QString &strPath, qint64 nCountedUs)
{
    const qint64 nFileUs = capture::MediaRecoder::probe(QFile::encodeName(strPath).toStdString()).nDurationUs;
    // A length of 0 or less means the probe learnt nothing, so the counted one is kept.
    return nFileUs > 0 ? nFileUs : nCountedUs;
}

// Both kinds of run end here. The slot may be unset and is checked; it is called before done(1),
// so the caller has the result by the time the dialog closes. The cast needs the tool numbers to
// match the values of EEditDlgType.
void DlgEditTool::report(const QString &strPath, int nWidth, int nHeight, qint64 nDurationUs, bool bHasVideo)
{
    m_pProgress->setValue(100);
    EditParam::SCvtResultParam made;
    made.strOutputPath = strPath;
    made.nWidth = nWidth;
    made.nHeight = nHeight;
    made.llDuration = writtenLengthUs(strPath, nDurationUs);
    made.bHasVideo = bHasVideo;
    made.nSourceMode = 1;
    if (m_info.m_cbConvertResults)
        m_info.m_cbConvertResults(EEditDlgType(m_nTool), {made});
    done(1);
}

// Cancel (and Escape, and the close button) stops a run first; a second
// press closes the dialog.
void DlgEditTool::reject()
{
    // The dialog stays open here; the stopped run reports back as Aborted through onFinished,
    // which then replaces this text.
    if (m_pJob->isRunning()) {
        m_pJob->cancel();
        showStatus(tr("Cancelling ..."));
        return;
    }
    done(0);
}
