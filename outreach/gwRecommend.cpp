/*
 * Shows one recommended product as an icon with a description, and turns a click into opening its
 * page, installing it or starting it. setRecommendItem fills the panel and attaches to a worker
 * already known for the product; otherwise checkInstall creates one. The worker's signals change
 * the installed, downloading and failed flags and the percentage, and paintIcon draws from these
 * alone. m_pWorker guards against a second worker while one is attached.
 */
#include "outreach/gwRecommend.h"

#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "outreach/DownloadInstallThread.h"
#include "outreach/OutreachHost.h"
#include "os/DebianPackages.h"
#include "os/DesktopLinkRouter.h"
#include "os/DesktopOpener.h"
#include "uikit/UiKitZoom.h"

#include <QBitmap>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const char *const kTag = "gwRecommend";

struct ProductLabel
{
    const char *pszProductId;
    const char *pszLabel;
};
// The maker's other products that the statistics name by a word.
const ProductLabel kProductLabels[] = {
    {"3001", "click_editor"},
    {"3002", "click_converter"},
    {"3003", "click_compressor"},
    {"3004", "click_pdf"},
    {"3005", "click_recovery"},
};

QVBoxLayout *plainVBox(const char *pszName)
{
    // Created without a parent; the frame it is set on takes ownership.
    auto *pLayout = new QVBoxLayout;
    pLayout->setObjectName(pszName);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

QSpacerItem *verticalSpacer()
{
    // One above and one below the icon share the spare height equally, which keeps the icon
    // centred.
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
} // namespace

gwRecommend::gwRecommend(QWidget *parent)
    : QFrame(parent)
{
    buildWidgets();
    // The label has no paint code of its own for the badge and progress, so the panel watches its
    // events and paints there.
    m_pLblIcon->installEventFilter(this);
}

gwRecommend::~gwRecommend()
{
    // Closing the popup stops the downloads; an installer already running
    // is left to end on its own.
    DownloadInstallThread::releaseAll();
}

void gwRecommend::buildWidgets()
{
    // The object names are what a style sheet can select these widgets by, so renaming one can
    // lose its styling.
    setObjectName("gwRecommend");
    resize(288, 165);
    auto *pMain = new QHBoxLayout(this);
    pMain->setObjectName("horizontalLayout");
    pMain->setSpacing(0);
    pMain->setContentsMargins(0, 0, 0, 0);

    auto *pFrmIcon = new QFrame(this);
    pFrmIcon->setObjectName("frmPramIcon");
    QVBoxLayout *pIconLayout = plainVBox("verticalLayout_2");
    pFrmIcon->setLayout(pIconLayout);
    m_pLblIcon = new QLabel(pFrmIcon);
    m_pLblIcon->setObjectName("lblIcon");
    pIconLayout->addItem(verticalSpacer());
    pIconLayout->addWidget(m_pLblIcon);
    pIconLayout->addItem(verticalSpacer());

    auto *pFrmDescription = new QFrame(this);
    pFrmDescription->setObjectName("frmDescription");
    QVBoxLayout *pDescriptionLayout = plainVBox("verticalLayout");
    pFrmDescription->setLayout(pDescriptionLayout);
    auto *pStack = new QStackedWidget(pFrmDescription);
    pStack->setObjectName("stackedWidget");
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName("pageRecomed");
    auto *pPageLayout = new QHBoxLayout(pPage);
    pPageLayout->setObjectName("horizontalLayout_2");
    pPageLayout->setSpacing(0);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblDescription = new QLabel(pPage);
    m_pLblDescription->setObjectName("lblDescription");
    m_pLblDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLblDescription->setWordWrap(true);
    pPageLayout->addWidget(m_pLblDescription);
    pStack->addWidget(pPage);
    pDescriptionLayout->addWidget(pStack);

    pMain->addWidget(pFrmIcon);
    pMain->addWidget(pFrmDescription);
}

void gwRecommend::setRecommendItem(RecommendItem item)
{
    // Stored first, because every step below reads from m_item.
    m_item = std::move(item);
    m_pLblDescription->setText(pickLocalized(m_item.descriptions));
    m_pixIcon = m_item.icon;
    m_pLblIcon->setFixedSize(UiKitZoom::zoomedSize(m_pixIcon.size()));
    refreshInstalled();
    // Attaching to a worker found for this product id lets a new panel show a download it did not
    // start.
    m_pWorker = DownloadInstallThread::findThread(m_item.productId);
    if (m_pWorker) {
        connectWorker();
        m_bDownloading = true;
    }
}

// A product is installed when the Debian package it names is; one that
// names none is never counted as installed.
void gwRecommend::refreshInstalled()
{
    // The empty test comes first, so the package query is made only with a real name.
    m_bInstalled = !m_item.debianPackage.isEmpty() && DebianPackages::isInstalled(m_item.debianPackage);
}

// The product's page, when the feed gives a web address for it.
void gwRecommend::openProductPage()
{
    // A link to a local file is refused even when the opener would accept it, so the feed cannot
    // open files on this machine.
    const QUrl page(pickLocalized(m_item.productUrls).trimmed());
    if (!DesktopOpener::isOpenable(page) || page.isLocalFile()) {
        Log(kTag, 2, "product %s has no page to open", qUtf8Printable(m_item.productId));
        return;
    }
    if (!DesktopOpener::instance()->openUrl(page))
        DesktopLinkRouter::tellNoProgram(page);
}

// The installed package's program, when the feed names one (a plain program
// name, found on PATH, started without arguments); else the page.
void gwRecommend::startInstalledProduct()
{
    // The name is put in lower case only for the check, as Debian names have no capitals; the
    // search uses the original spelling. A slash is refused because findExecutable accepts a path
    // as it stands, which would bypass PATH.
    const QString strCommand = m_item.debianCommand;
    const bool bPlainName = !strCommand.isEmpty() && DebianPackages::isValidName(strCommand.toLower())
        && !strCommand.contains('/');
    const QString strProgram = bPlainName ? QStandardPaths::findExecutable(strCommand) : QString();
    if (strProgram.isEmpty()) {
        openProductPage();
        return;
    }
    // The two flags ask for neither waiting nor elevation, so the GUI is not held up by the
    // started program.
    const bool bStarted = OutreachHost::instance()->startProgram(strProgram, {}, false, false);
    Log(kTag, 2, "checkInstall start result = %d", int(bStarted));
}

QString gwRecommend::statisticsLabel(const QString &strProductId)
{
    // "3004" is reported as "click_pdf"; an id without a row is reported unchanged.
    for (const ProductLabel &row : kProductLabels) {
        if (strProductId == QLatin1String(row.pszProductId))
            return QString::fromLatin1(row.pszLabel);
    }
    return strProductId;
}

void gwRecommend::mousePressEvent(QMouseEvent *event)
{
    // The button is not tested, so a press of any mouse button counts.
    QFrame::mousePressEvent(event);
    checkInstall();
}

void gwRecommend::checkInstall()
{
    // Sent for each click, before it is known what the click will do.
    OutreachHost::instance()->sendEvent(0, "c_recorderbehavior", "recommend", statisticsLabel(m_item.productId), 0);
    // Three outcomes follow: with neither package nor worker an installation begins or the page
    // opens; with a worker attached and nothing installed the click only repaints; with the
    // product installed it is started.
    if (!m_bInstalled && !m_pWorker) {
        // A product with a package but no address still goes to the worker; only when both are
        // missing does the page open instead.
        const QString strUrl = pickLocalized(m_item.downloadUrls);
        const QString strName = pickLocalized(m_item.names);
        // Nothing to install: the product's page says where to get it.
        if (m_item.debianPackage.isEmpty() && strUrl.trimmed().isEmpty()) {
            openProductPage();
            return;
        }
        m_pWorker = DownloadInstallThread::createThread(m_item.productId.toInt(), m_item.productId, strName, strUrl,
            pickLocalized(m_item.downloadSha256s), m_item.debianPackage);
        Log(kTag, 2, "checkInstall  ProductID = %s , strName = %s, downLoadUrl = %s",
            qUtf8Printable(m_item.productId), qUtf8Printable(strName), qUtf8Printable(strUrl));
        // Connected before start(), so that no early signal is lost.
        connectWorker();
        m_pWorker->start();
        m_bDownloading = true;
        // Clears the mark of an earlier failure, which would otherwise hide the progress in
        // paintIcon.
        m_bFailed = false;
        m_pLblIcon->update();
        return;
    }
    if (m_bInstalled) {
        Log(kTag, 2, "checkInstall start exe");
        startInstalledProduct();
    }
    m_pLblIcon->update();
}

void gwRecommend::connectWorker()
{
    // The panel is the receiver of every connection, so the slots run on its thread, where widgets
    // may be touched, and the connections end when it is destroyed.
    DownloadInstallThread *pWorker = m_pWorker.data();
    connect(pWorker, &DownloadInstallThread::installProgress, this, &gwRecommend::onInstallProgress);
    connect(pWorker, &DownloadInstallThread::downloadError, this, &gwRecommend::onError);
    connect(pWorker, &DownloadInstallThread::nospaceError, this, &gwRecommend::onError);
    // This signal carries a third argument that onError does not take, so the lambda drops it.
    connect(pWorker, &DownloadInstallThread::installError, this,
        [this](int nId, const QString &strProductId, const QString &) { onError(nId, strProductId); });
    connect(pWorker, &DownloadInstallThread::startInstall, this, &gwRecommend::onStartInstall);
    connect(pWorker, &DownloadInstallThread::installProductFinished, this, &gwRecommend::installFinished);
    // A worker that ended without a result (its installer refused to
    // start) frees the panel for another try.
    connect(pWorker, &QThread::finished, this, [this]() {
        m_pWorker.clear();
        // Still set only when neither an error nor a result was reported before the thread ended;
        // otherwise the flags are already final.
        if (m_bDownloading) {
            m_bDownloading = false;
            m_pLblIcon->update();
        }
    });
}

void gwRecommend::onInstallProgress(int, const QString &, qlonglong nDone, qlonglong nTotal)
{
    // An unknown total is skipped, which avoids dividing by zero and keeps the last percentage.
    // The division is done in floating point: 50 of 200 gives 25, where integers would give 0.
    if (nTotal > 0)
        m_nPercent = int(float(nDone) / float(nTotal) * 100.0f);
    m_pLblIcon->update();
}

void gwRecommend::onError(int nId, const QString &strProductId)
{
    Log(kTag, 2, "onError nID = %d, strProductID = %s", nId, qUtf8Printable(strProductId));
    // m_pWorker is left set until the thread's finished signal clears it, so a click in between
    // does not start a second worker.
    m_bDownloading = false;
    m_bFailed = true;
}

void gwRecommend::onStartInstall(int nId, const QString &strProductId)
{
    Log(kTag, 2, "onStartInstall nID = %d, strProductID = %s", nId, qUtf8Printable(strProductId));
}

void gwRecommend::installFinished(int nId, const QString &strProductId, int nCode)
{
    Log(kTag, 2, "installFinished nID = %d, strProductID = %s", nId, qUtf8Printable(strProductId));
    // A success is taken from the code itself, without asking the package system again, so the
    // next click starts the product.
    if (nCode == 0)
        m_bInstalled = true;
    else if (nCode == 2)
        m_bFailed = true;
    // Code 1 (stopped, or no space): the product is not installed, so a
    // later click downloads it again.
    m_bDownloading = false;
    m_pWorker.clear();
    m_pLblIcon->update();
}

bool gwRecommend::eventFilter(QObject *watched, QEvent *event)
{
    // Painting on the label is allowed here because its own paint event is being delivered. The
    // event is not consumed, so the label still handles it afterwards.
    if (watched == m_pLblIcon && event->type() == QEvent::Paint)
        paintIcon();
    return QFrame::eventFilter(watched, event);
}

void gwRecommend::paintIcon()
{
    // Draws the icon first and at most one state over it: failed, ready to download, or progress.
    // A failure returns early and hides the other two, and an installed product shows the bare
    // icon.
    QPainter painter(m_pLblIcon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect rcArea = m_pLblIcon->rect();
    if (!m_pixIcon.isNull())
        painter.drawPixmap(rcArea, m_pixIcon);
    const QRect rcBadge = badgeRect(rcArea.size());
    if (m_bFailed) {
        if (!m_imgDownloadFailed.isNull())
            painter.drawImage(rcBadge, m_imgDownloadFailed);
        return;
    }
    if (!m_bInstalled && !m_bDownloading && !m_imgDownload.isNull())
        painter.drawImage(rcBadge, m_imgDownload);
    if (m_bDownloading)
        drawProgress(painter, rcArea, m_nPercent);
}

// The skin places the badge for its own icon size; the icon is drawn into
// whatever size the label has, so the badge is pulled inside the shown icon
// (a badge outside it would leave the product looking idle).
QRect gwRecommend::badgeRect(const QSize &szShown) const
{
    // Sized from the download image, so the failure image is scaled to the same rectangle.
    const QSize szBadge = UiKitZoom::zoomedSize(m_imgDownload.size());
    // With a label 48 wide, a badge 16 wide and a wanted position of 40, the limit is 32 and the
    // badge moves there. The inner qMax keeps the upper bound from dropping below 0 when the badge
    // is wider than the icon.
    const int nX = qBound(0, m_nDownloadIconX, qMax(0, szShown.width() - szBadge.width()));
    const int nY = qBound(0, m_nDownloadIconY, qMax(0, szShown.height() - szBadge.height()));
    return QRect(QPoint(nX, nY), szBadge);
}

void gwRecommend::pieAngles(int nPercent, int *pStart, int *pSpan)
{
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 5760 is
    // a full circle and 1440 is twelve o'clock. Ending the pie at twelve makes it grow clockwise:
    // 25 percent gives span 1440 from 0, and 50 gives span 2880 from 4320. Above 25 percent a full
    // turn is added (7200) to keep the start from going negative.
    const int nCapped = qMin(nPercent, 100);
    *pSpan = nCapped >= 1 ? nCapped * 5760 / 100 : 0;
    *pStart = (nCapped <= 25 ? 1440 : 7200) - *pSpan;
}

int gwRecommend::percentPointSize(double dZoom)
{
    // A zoom of 1.25 still gets 8 points, while 1.0 or 1.5 leaves the stored size alone. The
    // caller ignores a size of 0 or less and keeps the widget's font.
    if (dZoom > 1.0 && dZoom <= 1.25)
        m_nProgressFontSize = 8;
    return m_nProgressFontSize;
}

void gwRecommend::drawProgress(QPainter &painter, const QRect &rcArea, int nPercent)
{
    // The layers build up in order: mask over the icon, ring background, the filled part of the
    // ring, then the percentage text on top.
    if (!m_imgProgressMask.isNull())
        painter.drawImage(rcArea, m_imgProgressMask);
    QRect rcRing(QPoint(0, 0), UiKitZoom::zoomedSize(m_imgProgressBg.size()));
    rcRing.moveCenter(QPoint((rcArea.left() + rcArea.right()) / 2, (rcArea.top() + rcArea.bottom()) / 2));
    if (!m_imgProgressBg.isNull())
        painter.drawImage(rcRing, m_imgProgressBg);
    int nStart = 0;
    int nSpan = 0;
    pieAngles(nPercent, &nStart, &nSpan);
    // The test for an empty rectangle also covers a missing background image, whose size would
    // give a pixmap that cannot be painted on.
    if (nSpan != 0 && !rcRing.isEmpty()) {
        // The pie serves only as a stencil: red pixels become the clip region and white ones are
        // left out. It is drawn without antialiasing, since blended edge pixels would not match
        // the red exactly.
        QPixmap pixPie(rcRing.size());
        pixPie.fill(Qt::white);
        QPainter piePainter(&pixPie);
        piePainter.setPen(Qt::red);
        piePainter.setBrush(Qt::red);
        piePainter.drawPie(pixPie.rect(), nStart, nSpan);
        // The painter must be finished before the pixmap is read for the mask.
        piePainter.end();
        QRegion region(pixPie.createMaskFromColor(Qt::red, Qt::MaskOutColor));
        // The stencil starts at 0,0, so it is moved to where the ring lies in the label.
        region.translate(rcRing.topLeft());
        // Saved so that the clip ends with the ring; otherwise it would cut the percentage text
        // too.
        painter.save();
        painter.setClipRegion(region);
        painter.drawImage(rcRing, m_imgProgress);
        painter.restore();
    }
    QFont font = this->font();
    const int nPoints = percentPointSize(YkResourceMgr::getZoomDPI());
    if (nPoints > 0)
        font.setPointSize(nPoints);
    painter.setFont(font);
    painter.setPen(m_clrProgress);
    painter.drawText(rcArea, Qt::AlignCenter, QString::number(nPercent) + "%");
}
