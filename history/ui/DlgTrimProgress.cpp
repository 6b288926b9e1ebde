/*
 * Shows the course of a trim on three stacked pages: progress, success and failure. The dialog
 * does not start the first job; it follows the signals of the shared DecryptManager, which move
 * the bar, name the output file and report the end. onTrimFinished then picks the closing page by
 * the number of failures. From the failure page, onRetry goes back to the progress page and has
 * the manager run the current job again.
 */
#include "history/ui/DlgTrimProgress.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "history/DecryptManager.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Pages enter the stack in the order of the calls, so the first one gets index 0. The object name
// matters too, because the slots find the closing pages by it. The new layout is handed back
// through ppLayout for the caller to fill.
QWidget *page(QStackedWidget *pStack, const char *pszName, QVBoxLayout **ppLayout)
{
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName(QString::fromLatin1(pszName));
    *ppLayout = new QVBoxLayout(pPage);
    pStack->addWidget(pPage);
    return pPage;
}

// pParent should be the widget that pLayout belongs to. The row is created without a parent and
// passes to pLayout when it is added; the stretch pushes the button to the right.
QPushButton *button(QWidget *pParent, const QString &strText, const char *pszName, QVBoxLayout *pLayout)
{
    auto *pRow = new QHBoxLayout;
    pRow->addStretch();
    auto *pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(pszName));
    pRow->addWidget(pButton);
    pLayout->addLayout(pRow);
    return pButton;
}
} // namespace

DlgTrimProgress::DlgTrimProgress(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName("DlgTrimProgress");
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowTitle(YkProductInfo::instance()->productName());
    auto *pLayout = new QVBoxLayout(clientFrame());
    m_pStack = new QStackedWidget(clientFrame());
    m_pStack->setObjectName("stackedWidget");
    pLayout->addWidget(m_pStack);

    QVBoxLayout *pProgressLayout = nullptr;
    // Has to stay the first page made: the stack shows it at the start, and onRetry returns to it
    // by index 0.
    QWidget *pProgress = page(m_pStack, "pageProgress", &pProgressLayout);
    pProgressLayout->addWidget(new QLabel(tr("Trimming..."), pProgress));
    m_pProgress = new QProgressBar(pProgress);
    m_pProgress->setObjectName("progressBar");
    // Progress values go straight into the bar, so they have to be percentages; QProgressBar
    // ignores a value outside its range.
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    pProgressLayout->addWidget(m_pProgress);
    m_pLblOutput = new QLabel(pProgress);
    m_pLblOutput->setObjectName("lblOutput");
    m_pLblOutput->setWordWrap(true);
    pProgressLayout->addWidget(m_pLblOutput);

    QVBoxLayout *pDoneLayout = nullptr;
    QWidget *pDone = page(m_pStack, "pageExportSuccess", &pDoneLayout);
    auto *pLblDone = new QLabel(tr("The file has been trimmed."), pDone);
    pLblDone->setObjectName("lblExportSuccess");
    pDoneLayout->addWidget(pLblDone);
    // The call to button in the argument list also creates the button and places it below the
    // text.
    connect(button(pDone, tr("OK"), "btnSuccessOk", pDoneLayout), &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout *pFailedLayout = nullptr;
    QWidget *pFailed = page(m_pStack, "pageExporFailedAll", &pFailedLayout);
    m_pLblIconExporFailedAll = new QLabel(pFailed);
    m_pLblIconExporFailedAll->setObjectName("lblIconExporFailedAll");
    pFailedLayout->addWidget(m_pLblIconExporFailedAll);
    m_pLblInfoExporFailedAll = new QLabel(pFailed);
    m_pLblInfoExporFailedAll->setObjectName("lblInfoExporFailedAll");
    pFailedLayout->addWidget(m_pLblInfoExporFailedAll);
    m_pLabExporFailedAllReason = new QLabel(pFailed);
    m_pLabExporFailedAllReason->setObjectName("labExporFailedAllReason");
    m_pLabExporFailedAllReason->setWordWrap(true);
    pFailedLayout->addWidget(m_pLabExporFailedAllReason);
    connect(button(pFailed, tr("Retry"), "btnRetry", pFailedLayout), &QPushButton::clicked, this,
        &DlgTrimProgress::onRetry);

    DecryptManager *pQueue = DecryptManager::instance();
    connect(pQueue, &DecryptManager::sgProgress, m_pProgress, &QProgressBar::setValue);
    // Passing this as context ends the connection with the dialog, so the lambda cannot run on a
    // deleted label while the manager lives on.
    connect(pQueue, &DecryptManager::sgExportDstPath, this,
        [this](const QString &strPath) { m_pLblOutput->setText(QDir::toNativeSeparators(strPath)); });
    connect(pQueue, &DecryptManager::sgTrimFinished, this, &DlgTrimProgress::onTrimFinished);
    postCreateDerivedDialog(true, false, nullptr);
    // Comes last so that the height hint takes in the finished pages.
    resize(420, sizeHint().height());
}

void DlgTrimProgress::onTrimFinished(int nSuccess, int nFailed, int nTotal, const QString &strReason)
{
    Q_UNUSED(nTotal);
    // One failure is enough for the failure page: four successes and one failure end there, with
    // both counts shown.
    if (nFailed != 0) {
        onTrimFailed(nSuccess, nFailed, strReason);
        return;
    }
    // Fills the bar even if the last reported value was below 100.
    m_pProgress->setValue(100);
    m_pStack->setCurrentWidget(m_pStack->findChild<QWidget *>("pageExportSuccess"));
}

void DlgTrimProgress::onTrimFailed(int nSuccess, int nFailed, const QString &strReason)
{
    m_pLblIconExporFailedAll->hide();
    // Each arg call fills the lowest marker left, so the counts take %1 and %2 and the colours %3
    // and %4, although %3 stands first in the text. The order of the calls must therefore stay.
    m_pLblInfoExporFailedAll->setText(tr("The complete file has been trimed. <span style=\" color:%3;\">Success: "
                                         "%1</span> <span style=\" color:%4;\">Failure: %2</span>")
                                          .arg(nSuccess)
                                          .arg(nFailed)
                                          .arg(m_strSuccessColor, m_strFailedColor));
    // Both values go in with a single arg call, so a "%1" inside the reason is not taken for a
    // marker. The reason is escaped because the label shows rich text, where a "<" in it would
    // start a tag.
    m_pLabExporFailedAllReason->setText(
        tr("<span style=\" color:%1;\">Reason for failure</span>: %2 Change the output path and try again.")
            .arg(m_strFailedColor, strReason.toHtmlEscaped()));
    // The name must match the one given to page in the constructor, letter for letter.
    m_pStack->setCurrentWidget(m_pStack->findChild<QWidget *>("pageExporFailedAll"));
    Log("DlgTrimProgress", 1, "onTrimFailed %s", strReason.toLocal8Bit().constData());
}

void DlgTrimProgress::onRetry()
{
    // The page and the bar are reset before the job is restarted; done afterwards, this could
    // cover a result that the manager reports during the call.
    m_pProgress->setValue(0);
    m_pStack->setCurrentIndex(0);
    DecryptManager::instance()->retryCurrentJob();
}
