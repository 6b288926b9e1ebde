/*
 * Shows the progress of a pairing on three stacked pages and moves between them on the pairing
 * object's signals. slRefresh() starts an exchange behind the spinner, slQRCode() swaps in the
 * picture, and slFinish() brings back the refresh page however the exchange ended. Device and
 * error signals go straight on to the host. The page on show doubles as the state: a refresh is
 * taken only while the refresh page is current.
 */
#include "MirrorManage/QRCode.h"

#include "MirrorManage/GuideForm.h"
#include "MirrorManage/QRCodePrivate.h"
#include "uikit/UiKitZoom.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace TQM {

namespace {

QWidget *addPage(QStackedWidget *pStack, const char *szPage, const char *szLayout)
{
    auto *pPage = new QWidget(pStack);
    pPage->setObjectName(QLatin1String(szPage));
    GuideForm::layout<QVBoxLayout>(pPage)->setObjectName(QLatin1String(szLayout));
    pStack->addWidget(pPage);
    return pPage;
}

// The page must come from addPage(): the cast of its layout to a box layout is unchecked.
QFrame *addFrame(QWidget *pPage, const char *szFrame)
{
    return GuideForm::frame(pPage, static_cast<QBoxLayout *>(pPage->layout()), szFrame);
}

QLabel *addCentredLabel(QFrame *pFrame, QBoxLayout *pLayout, const char *szLabel)
{
    QLabel *pLabel = GuideForm::label(pFrame, pLayout, szLabel, QString(), Qt::AlignCenter, false);
    // At its own size, in the middle: the skin's picture or the code.
    pLayout->setAlignment(pLabel, Qt::AlignCenter);
    return pLabel;
}

} // namespace

QRCode::QRCode(QWidget *pParent)
    : QFrame(pParent)
    , m_pPairing(new QRCodePrivate)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QRCode"));
    buildForm();
    connect(m_pPairing, &QRCodePrivate::sgQRCode, this, &QRCode::slQRCode);
    connect(m_pPairing, &QRCodePrivate::sgDevice, this, &QRCode::sgDevice);
    connect(m_pPairing, &QRCodePrivate::sgErrorNetwork, this, &QRCode::sgErrorNetwork);
    connect(m_pPairing, &QRCodePrivate::sgErrorTimeout, this, &QRCode::sgErrorTimeout);
    connect(m_pPairing, &QRCodePrivate::sgFinish, this, &QRCode::slFinish);
}

QRCode::~QRCode()
{
    // Made without a parent, so it is deleted here. Its destructor cancels a running exchange and
    // waits a bounded time for the worker, which can hold up the closing of the form.
    delete m_pPairing;
}

void QRCode::buildForm()
{
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this);
    pLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    pLayout->addWidget(m_pStack);

    m_pPageRefresh = addPage(m_pStack, "pageRefresh", "layoutRefreshPage");
    QFrame *pRefresh = addFrame(m_pPageRefresh, "frmRefresh");
    auto *pRefreshLayout = GuideForm::layout<QVBoxLayout>(pRefresh);
    pRefreshLayout->setObjectName(QStringLiteral("layoutRefreshFrame"));
    pRefreshLayout->addStretch();
    QFrame *pButton = GuideForm::frame(pRefresh, pRefreshLayout, "frmRefreshButton");
    auto *pButtonLayout = GuideForm::layout<QHBoxLayout>(pButton);
    pButtonLayout->setObjectName(QStringLiteral("layoutRefreshButtonFrame"));
    pButtonLayout->addStretch();
    addCentredLabel(pButton, pButtonLayout, "labNeedRefresh");
    pButtonLayout->addStretch();
    pRefreshLayout->addStretch();

    m_pPageRefreshing = addPage(m_pStack, "pageRefreshing", "layoutRefreshingPage");
    QFrame *pRefreshing = addFrame(m_pPageRefreshing, "frmRefreshing");
    auto *pSpinnerLayout = GuideForm::layout<QHBoxLayout>(pRefreshing);
    pSpinnerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pSpinnerLayout->addStretch();
    m_pLblRefreshing = addCentredLabel(pRefreshing, pSpinnerLayout, "lblRefreshing");
    pSpinnerLayout->addStretch();

    m_pPageDisplay = addPage(m_pStack, "pageDisplay", "layoutDisplayPage");
    QFrame *pDisplay = addFrame(m_pPageDisplay, "frmDisplay");
    auto *pDisplayLayout = GuideForm::layout<QHBoxLayout>(pDisplay);
    pDisplayLayout->setObjectName(QStringLiteral("layoutDisplayFrame"));
    m_pLblDisplay = addCentredLabel(pDisplay, pDisplayLayout, "lblDisplay");

    // slRefresh() works only from this page, so the form has to start on it.
    m_pStack->setCurrentWidget(m_pPageRefresh);
}

void QRCode::slRefresh()
{
    emit sgRefreshCodeBtn(false);
    // Another page means an exchange is still under way, and a second one must not start. The host
    // has already been told to hide the button, so a refused call hides it too.
    if (m_pStack->currentWidget() != m_pPageRefresh)
        return;
    startSpinner();
    m_pStack->setCurrentWidget(m_pPageRefreshing);
    m_pPairing->start();
}

void QRCode::slQRCode(const QImage &imQRCode)
{
    emit sgRefreshCodeBtn(false);
    stopSpinner();
    m_pLblDisplay->setPixmap(QPixmap::fromImage(imQRCode));
    m_pStack->setCurrentWidget(m_pPageDisplay);
}

void QRCode::slFinish()
{
    // Comes after success, failure and timeout alike, so a code leaves the screen once nothing
    // polls for it any more.
    emit sgRefreshCodeBtn(true);
    stopSpinner();
    m_pStack->setCurrentWidget(m_pPageRefresh);
}

void QRCode::startSpinner()
{
    // Made at the first start and kept on the label, where stopSpinner() finds it.
    QMovie *pMovie = m_pLblRefreshing->movie();
    if (!pMovie) {
        pMovie = new QMovie(this);
        m_pLblRefreshing->setMovie(pMovie);
    }
    if (m_strGifRefreshing.isEmpty())
        return;
    // The size comes from the file before the movie plays, as the label needs a fixed size. With
    // an unreadable file the page still shows, but the movie is not started.
    const QSize size = QImageReader(m_strGifRefreshing).size();
    if (!size.isValid())
        return;
    pMovie->stop();
    pMovie->setFileName(m_strGifRefreshing);
    m_pLblRefreshing->setFixedSize(UiKitZoom::zoomedSize(size));
    // Frames keep the file's own pixel size, so they are scaled to fill the zoomed label.
    m_pLblRefreshing->setScaledContents(true);
    pMovie->start();
}

void QRCode::stopSpinner()
{
    if (QMovie *pMovie = m_pLblRefreshing->movie())
        pMovie->stop();
}

} // namespace TQM
