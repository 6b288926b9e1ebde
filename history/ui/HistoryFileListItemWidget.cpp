#include "history/ui/HistoryFileListItemWidget.h"

#include <QCursor>

#include "history/ui/WorkerThumbnailQThread.h"
#include "Framework/YkResourceMgr.h"
#include "settings/ParameterInfo.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
template <typename Layout> Layout *tightLayout(QWidget *pParent, const char *pszName)
{
    auto *pLayout = new Layout(pParent);
    pLayout->setObjectName(QString::fromLatin1(pszName));
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}

QFrame *plainFrame(QWidget *pParent, const char *pszName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QString::fromLatin1(pszName));
    pFrame->setFrameShape(QFrame::NoFrame);
    return pFrame;
}
} // namespace

HistoryFileListItemWidget::HistoryFileListItemWidget(QListWidget *pList, QListWidgetItem *pItem)
    : QWidget(pList)
    , m_pItem(pItem)
{
    buildForm();
    // The list lays its rows out after they were filled: the name is elided
    // again for the width its label really gets.
    m_pLblFileName->installEventFilter(this);
    connect(m_pChItem, &QCheckBox::stateChanged, this,
        [this](int nState) { emit sigItemChecked(m_pItem, nState != Qt::Unchecked); });
}

HistoryFileListItemWidget::~HistoryFileListItemWidget()
{
    // A running worker ends on its own and deletes itself then.
    if (m_pWorker)
        m_pWorker->abandon();
}

void HistoryFileListItemWidget::buildForm()
{
    setObjectName(QStringLiteral("HistoryFileListItemWidget"));
    auto *pRow = tightLayout<QHBoxLayout>(this, "horizontalLayout");

    QFrame *pLeft = plainFrame(this, "frmItemLeft");
    auto *pLeftLayout = tightLayout<QVBoxLayout>(pLeft, "verticalLayout");
    m_pFrmLock = plainFrame(pLeft, "frmLock");
    tightLayout<QVBoxLayout>(m_pFrmLock, "verticalLayout_4");
    QFrame *pCheck = plainFrame(pLeft, "frmCheck");
    m_pChItem = new QCheckBox(pCheck);
    m_pChItem->setObjectName(QStringLiteral("chItem"));
    tightLayout<QHBoxLayout>(pCheck, "horizontalLayout_3")->addWidget(m_pChItem);
    pLeftLayout->addWidget(m_pFrmLock);
    pLeftLayout->addWidget(pCheck);
    pLeftLayout->addStretch();
    pRow->addWidget(pLeft);

    m_pFrmThumb = plainFrame(this, "frmThumb");
    m_pLabThumb = new QLabel(m_pFrmThumb);
    m_pLabThumb->setObjectName(QStringLiteral("labThumb"));
    m_pLabThumb->setAlignment(Qt::AlignCenter);
    tightLayout<QHBoxLayout>(m_pFrmThumb, "horizontalLayout_5")->addWidget(m_pLabThumb);
    pRow->addWidget(m_pFrmThumb);

    QFrame *pInfo = plainFrame(this, "frmItemInfo");
    pInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *pInfoLayout = tightLayout<QVBoxLayout>(pInfo, "verticalLayout_2");
    m_pLblFileName = new QLabel(pInfo);
    m_pLblFileName->setObjectName(QStringLiteral("lblFileName"));
    // Its width comes from the row, never from the (long) name.
    m_pLblFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pInfoLayout->addWidget(m_pLblFileName);
    QFrame *pInfo2 = plainFrame(pInfo, "frmItemInfo2");
    auto *pInfo2Layout = tightLayout<QHBoxLayout>(pInfo2, "horizontalLayout_2");
    m_pLblDura = new QLabel(pInfo2);
    m_pLblDura->setObjectName(QStringLiteral("lblDura"));
    pInfo2Layout->addWidget(m_pLblDura);
    pInfo2Layout->addStretch();
    m_pLblSize = new QLabel(pInfo2);
    m_pLblSize->setObjectName(QStringLiteral("lblSize"));
    m_pLblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pInfo2Layout->addWidget(m_pLblSize);
    pInfoLayout->addWidget(pInfo2);
    pRow->addWidget(pInfo);
    // A framed label indents its text by half an "x" beyond the padding,
    // which the elided name has no room for; the three lines stay aligned.
    for (QLabel *pLabel : {m_pLblFileName, m_pLblDura, m_pLblSize})
        pLabel->setIndent(0);
}

// The mark of a missing file and the open-folder button are made when first
// shown: each is a picture the skin names, read again for each row styled,
// and most rows show neither until the pointer is over them.
void HistoryFileListItemWidget::showMissingMark(bool bShown)
{
    if (!m_pBtnMissing && !bShown)
        return;
    if (!m_pBtnMissing) {
        m_pBtnMissing = new QToolButton(m_pFrmLock);
        m_pBtnMissing->setObjectName(QStringLiteral("btnMissing"));
        m_pBtnMissing->setToolTip(tr("Local file is removed!"));
        m_pBtnMissing->installEventFilter(this);
        m_pFrmLock->layout()->addWidget(m_pBtnMissing);
    }
    m_pBtnMissing->setVisible(bShown);
}

void HistoryFileListItemWidget::showOpenButton(bool bShown)
{
    if (!m_pBtnOpen && !bShown)
        return;
    if (!m_pBtnOpen) {
        // Where it was laid out before the size, which it stands in for.
        QWidget *pInfo2 = m_pLblSize->parentWidget();
        m_pBtnOpen = new QToolButton(pInfo2);
        m_pBtnOpen->setObjectName(QStringLiteral("btnOpen"));
        m_pBtnOpen->setFocusPolicy(Qt::NoFocus);
        m_pBtnOpen->setToolTip(tr("Open Folder"));
        m_pBtnOpen->installEventFilter(this);
        connect(m_pBtnOpen, &QToolButton::clicked, this, &HistoryFileListItemWidget::requestOpen);
        auto *pLayout = static_cast<QBoxLayout *>(pInfo2->layout());
        pLayout->insertWidget(pLayout->indexOf(m_pLblSize), m_pBtnOpen);
    }
    m_pBtnOpen->setVisible(bShown);
}

QString HistoryFileListItemWidget::durationText(const QString &strMicroseconds)
{
    const qint64 nSeconds = strMicroseconds.toLongLong() / 1000000;
    // Negative and huge values wrap around the day, as a clock would.
    const int nOfDay = int(((nSeconds % 86400) + 86400) % 86400);
    return QTime(0, 0).addSecs(nOfDay).toString("hh:mm:ss");
}

QString HistoryFileListItemWidget::sizeShown(const QString &strRecordSize, const QString &strPath)
{
    // Sizes are whole units, truncated ("850KB", "12MB"), and "0KB" is what a
    // record says of a file that is gone. A file of a few hundred bytes is
    // not empty: it reads as one kilobyte, as file managers round.
    static const QRegularExpression zeroSize(QStringLiteral("^0(KB|MB|GB)$"));
    if (zeroSize.match(strRecordSize).hasMatch() && QFileInfo(strPath).size() > 0)
        return QStringLiteral("1KB");
    return strRecordSize;
}

bool HistoryFileListItemWidget::event(QEvent *pEvent)
{
    const bool bHandled = QWidget::event(pEvent);
    // One box for every picture's shape: the names beside it line up. Its
    // size is the skin's, known once the row is styled where it shows (a
    // row styled first and moved into a list then is styled again).
    if (pEvent->type() == QEvent::Polish)
        m_pFrmThumb->setFixedSize(thumbFrameSize());
    // A menu or a question that took the pointer took its leaving too: back
    // in the window, the row looks where the pointer really is.
    if (pEvent->type() == QEvent::WindowActivate)
        showHovered(isVisible() && rect().contains(mapFromGlobal(QCursor::pos())));
    return bHandled;
}

void HistoryFileListItemWidget::showHovered(bool bHovered)
{
    showMissingMark(m_bMissing);
    showOpenButton(bHovered && !m_bMissing);
    m_pLblSize->setVisible(!bHovered);
}

void HistoryFileListItemWidget::setInfo(const HistoryFileUtils::HistoryFileInfo &info, const QPixmap &defaultThumb)
{
    // The picture is made for the box the skin gives it.
    ensurePolished();
    setFileName(info.fileName);
    m_pLblSize->setText(sizeShown(info.size, info.filePath));
    m_nType = info.type;
    m_bMissing = !QFileInfo::exists(info.filePath);
    showMissingMark(m_bMissing);
    showOpenButton(false);
    m_pLblSize->show();
    m_pLblDura->setText(info.type == 1 || info.type == 2 ? durationText(info.duration) : QString());
    startThumbnail(info, defaultThumb);
}

void HistoryFileListItemWidget::startThumbnail(
    const HistoryFileUtils::HistoryFileInfo &info, const QPixmap &defaultThumb)
{
    if (!defaultThumb.isNull())
        m_pLabThumb->setPixmap(defaultThumb);
    // A worker still busy for an earlier record: its picture is not wanted.
    if (m_pWorker) {
        m_pWorker->abandon();
        disconnect(m_pWorker, nullptr, this, nullptr);
        m_pWorker = nullptr;
    }
    if (m_bMissing || (info.type != 0 && info.type != 1))
        return;
    auto *pWorker = new WorkerThumbnailQThread;
    pWorker->setFile(info.filePath, 0);
    pWorker->setPicture(info.type == 0);
    pWorker->setBox(m_pFrmThumb->size());
    connect(pWorker, &WorkerThumbnailQThread::finishWork, this, &HistoryFileListItemWidget::onFinishWork,
        Qt::QueuedConnection);
    connect(pWorker, &WorkerThumbnailQThread::sgShowThumb, this, &HistoryFileListItemWidget::onShowThumb,
        Qt::QueuedConnection);
    m_pWorker = pWorker;
    pWorker->start(QThread::InheritPriority);
}

void HistoryFileListItemWidget::onShowThumb(const QImage &image)
{
    if (image.isNull())
        return;
    // The worker fitted it to the box it was given; a box the skin changed
    // since then gets it fitted again.
    const QSize szBox = m_pFrmThumb->size();
    const bool bFits = image.width() <= szBox.width() && image.height() <= szBox.height()
        && (image.width() == szBox.width() || image.height() == szBox.height());
    m_pLabThumb->setPixmap(QPixmap::fromImage(bFits ? image : WorkerThumbnailQThread::boxed(image, szBox)));
}

void HistoryFileListItemWidget::onFinishWork()
{
    // The worker deletes itself once its thread has ended.
    if (sender() == m_pWorker)
        m_pWorker = nullptr;
}

void HistoryFileListItemWidget::setFileName(const QString &strName)
{
    m_pLblFileName->setProperty("FullName", strName);
    m_pLblFileName->setToolTip(strName);
    elideName();
}

void HistoryFileListItemWidget::elideName()
{
    const QString strName = fullName();
    // Elided to the room inside the skin's padding, or its ends are cut (the
    // row's labels draw their text right at the padding: no indent).
    m_pLblFileName->setText(m_pLblFileName->fontMetrics().elidedText(
        strName, Qt::ElideMiddle, m_pLblFileName->contentsRect().width()));
}

void HistoryFileListItemWidget::setChecked(bool bChecked)
{
    const bool bBlocked = m_pChItem->blockSignals(true);
    m_pChItem->setChecked(bChecked);
    m_pChItem->blockSignals(bBlocked);
}

void HistoryFileListItemWidget::setWidth(int nWidth)
{
    setFixedWidth(nWidth);
    if (layout())
        layout()->activate();
    elideName();
}

QString HistoryFileListItemWidget::fullName() const
{
    return m_pLblFileName->property("FullName").toString();
}

bool HistoryFileListItemWidget::isSupportId3() const
{
    return ParameterInfo::isSupportId3(fullName());
}

bool HistoryFileListItemWidget::saveThumbnail(const QString &strPath) const
{
    const QPixmap *pPixmap = m_pLabThumb->pixmap();
    return pPixmap && !pPixmap->isNull() && pPixmap->save(strPath);
}

QSize HistoryFileListItemWidget::thumbFrameSize() const
{
    // The skin may fix the frame's size; a row not laid out yet has no other.
    m_pFrmThumb->ensurePolished();
    const QSize szMin = m_pFrmThumb->minimumSize();
    return szMin.isEmpty() ? YkResourceMgr::zoomedPixels(QSize(96, 54)) : szMin;
}

bool HistoryFileListItemWidget::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    auto *pChild = qobject_cast<QWidget *>(pWatched);
    if (pWatched == m_pLblFileName) {
        if (pEvent->type() == QEvent::Resize)
            elideName();
        return QWidget::eventFilter(pWatched, pEvent);
    }
    if (pEvent->type() == QEvent::MouseButtonPress)
        emit widgetPressed(m_pItem);
    else if (pEvent->type() == QEvent::ToolTip && pChild && !pChild->isEnabled())
        return true;
    return QWidget::eventFilter(pWatched, pEvent);
}

void HistoryFileListItemWidget::enterEvent(QEvent *pEvent)
{
    showHovered(true);
    QWidget::enterEvent(pEvent);
}

void HistoryFileListItemWidget::leaveEvent(QEvent *pEvent)
{
    showHovered(false);
    QWidget::leaveEvent(pEvent);
}
