#include "screenshot/DlgSnapshot.h"

#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "history/HistoryFileUtils.h"
#include "os/NewFile.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "settings/ParameterInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstring>

namespace {
// Below this a drag counts as a click, not a selection.
const int kMinSelection = 4;
const QColor kShade(0, 0, 0, 110);
const QColor kFrame(0, 153, 255);
const int kSettleMs = 200;

// The rectangle between two corners, as wide as their distance (a drag from
// x 400 to 900 keeps 500 pixels).
QRect spanned(const QPoint &ptA, const QPoint &ptB)
{
    return QRect(QPoint(qMin(ptA.x(), ptB.x()), qMin(ptA.y(), ptB.y())),
        QSize(qAbs(ptA.x() - ptB.x()), qAbs(ptA.y() - ptB.y())));
}
} // namespace

DlgSnapshot::DlgSnapshot(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName("DlgSnapshot");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    m_pButtons = new QWidget(this);
    m_pButtons->setObjectName("frmSnapshotButtons");
    m_pButtons->setAutoFillBackground(true);
    auto *pLayout = new QHBoxLayout(m_pButtons);
    pLayout->setContentsMargins(4, 4, 4, 4);
    auto addButton = [this, pLayout](const QString &strName, const QString &strText) {
        auto *pButton = new QToolButton(m_pButtons);
        pButton->setObjectName(strName);
        pButton->setText(strText);
        pButton->setCursor(Qt::ArrowCursor);
        pLayout->addWidget(pButton);
        return pButton;
    };
    connect(addButton("btnPin", tr("Pin to Screen")), &QToolButton::clicked, this, &DlgSnapshot::onPin);
    connect(addButton("btnCancel", tr("Cancel")), &QToolButton::clicked, this, &DlgSnapshot::quitSnapshot);
    connect(addButton("btnSave", tr("Save")), &QToolButton::clicked, this, &DlgSnapshot::onSave);
    m_pButtons->hide();
}

DlgSnapshot::~DlgSnapshot() = default;

void DlgSnapshot::startCapture()
{
    // The windows just hidden for the screenshot (the home window, an earlier
    // tool) leave holes that the programs below repaint only when they get
    // to it: the desktop is taken a moment later.
    QTimer::singleShot(kSettleMs, this, &DlgSnapshot::grabDesktop);
}

void DlgSnapshot::grabDesktop()
{
    if (m_bFinished)
        return;
    QScreen *pScreen = QGuiApplication::primaryScreen();
    if (!pScreen) {
        Log("DlgSnapshot", 1, "no screen to capture");
        finish(0);
        return;
    }
    const QRect rcDesktop = pScreen->virtualGeometry();
    m_imgDesktop = desktopPicture(pScreen, rcDesktop);
    setGeometry(rcDesktop);
    show();
    raise();
    activateWindow();
    setFocus();
}

QImage DlgSnapshot::desktopPicture(QScreen *pScreen, const QRect &rcDesktop)
{
    // From the engine, which leaves out the windows left out of recordings;
    // from the screen as it is when the engine cannot read it.
    const qreal dRatio = pScreen->devicePixelRatio();
    const QRect rcPixels(rcDesktop.topLeft() * dRatio, rcDesktop.size() * dRatio);
    QImage image(rcPixels.size(), QImage::Format_RGB32);
    ScRect rect;
    rect.left = rcPixels.left();
    rect.top = rcPixels.top();
    rect.right = rcPixels.left() + rcPixels.width();
    rect.bottom = rcPixels.top() + rcPixels.height();
    if (!image.isNull() && scGrabScreen(&rect, image.bits(), int(image.bytesPerLine())) == 0) {
        image.setDevicePixelRatio(dRatio);
        return image;
    }
    Log("DlgSnapshot", 1, "the engine gave no screen picture; windows left out of recordings may show");
    return pScreen->grabWindow(0, rcDesktop.x(), rcDesktop.y(), rcDesktop.width(), rcDesktop.height()).toImage();
}

void DlgSnapshot::startLongCapture()
{
    Log("DlgSnapshot", 1, "scrolling capture taken as a region capture");
    startCapture();
}

void DlgSnapshot::startMenuCapture()
{
    Log("DlgSnapshot", 1, "menu capture taken as a region capture");
    startCapture();
}

void DlgSnapshot::releaseCapture()
{
    m_imgDesktop = QImage();
}

void DlgSnapshot::quitSnapshot()
{
    finish(0);
}

void DlgSnapshot::finish(int nResult)
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    hide();
    emit finished(nResult);
}

QImage DlgSnapshot::selectedImage() const
{
    if (m_imgDesktop.isNull() || m_rcSelection.isEmpty())
        return QImage();
    const qreal dRatio = m_imgDesktop.devicePixelRatio();
    const QRect rcPixels(m_rcSelection.topLeft() * dRatio, m_rcSelection.size() * dRatio);
    return m_imgDesktop.copy(rcPixels);
}

QString DlgSnapshot::saveSelection()
{
    const QImage image = selectedImage();
    if (image.isNull())
        return QString();
    QString strExtension;
    ParameterInfo::instance()->getImageFormat(strExtension);
    if (strExtension.isEmpty())
        strExtension = "png";
    const QString strFolder = RecordHost::instance()->screenshotsFolder();
    QDir().mkpath(strFolder);
    const QString strStamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    // Only into a new file: a taken name (a link planted in a shared folder
    // too) is passed over, also one taken between the choice and the write.
    QString strPath;
    bool bSaved = false;
    for (int nAttempt = 0; nAttempt < 3 && !bSaved; ++nAttempt) {
        strPath = RecordRules::snapshotPath(strFolder, "Snapshot_", strStamp, strExtension, &NewFile::isTaken);
        bSaved = NewFile::saveImage(image, strPath);
        if (!bSaved && errno != EEXIST)
            break;
    }
    if (!bSaved) {
        Log("DlgSnapshot", 1, "the screenshot could not be written: %s", strerror(errno));
        return QString();
    }
    HistoryFileUtils::add(strPath, 0, QString("%1*%2").arg(image.width()).arg(image.height()), QString(),
        RecordRules::historySizeText(QFileInfo(strPath).size()), QString());
    RecordHost::instance()->copyImageToClipboard(strPath);
    return strPath;
}

void DlgSnapshot::setCustomRectMode()
{
    m_bCustomRect = true;
    if (auto *pPin = m_pButtons->findChild<QToolButton *>("btnPin"))
        pPin->setEnabled(false);
}

QString DlgSnapshot::saveCustomRect()
{
    const QImage image = selectedImage();
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(strFolder);
    // Not the screenshots folder nor the history: the file lives only until
    // the placement window has read it.
    const QString strPath = strFolder + "/CusRect_" + QDateTime::currentDateTime().toString("yyMMddhhmmsszzz") + ".png";
    if (image.isNull() || !NewFile::saveImage(image, strPath))
        return QString();
    return strPath;
}

void DlgSnapshot::onSave()
{
    if (m_bCustomRect) {
        const QString strPath = saveCustomRect();
        if (!strPath.isEmpty())
            emit cusSnapshotSave(strPath);
        finish(strPath.isEmpty() ? 0 : 1);
        return;
    }
    const QString strPath = saveSelection();
    Log("DlgSnapshot", 1, "screenshot saved:%d", int(!strPath.isEmpty()));
    finish(strPath.isEmpty() ? 0 : 1);
}

void DlgSnapshot::onPin()
{
    const QImage image = selectedImage();
    if (!image.isNull())
        emit paintToScreen(image);
    finish(image.isNull() ? 0 : 1);
}

void DlgSnapshot::placeButtons()
{
    m_pButtons->adjustSize();
    QPoint pt(m_rcSelection.right() - m_pButtons->width() + 1, m_rcSelection.bottom() + 6);
    if (pt.y() + m_pButtons->height() > height())
        pt.setY(qMax(0, m_rcSelection.top() - m_pButtons->height() - 6));
    pt.setX(qBound(0, pt.x(), width() - m_pButtons->width()));
    m_pButtons->move(pt);
    m_pButtons->show();
    m_pButtons->raise();
}

void DlgSnapshot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_imgDesktop);
    QRegion shade(rect());
    if (!m_rcSelection.isEmpty())
        shade -= QRegion(m_rcSelection);
    painter.setClipRegion(shade);
    painter.fillRect(rect(), kShade);
    painter.setClipping(false);
    if (!m_rcSelection.isEmpty()) {
        painter.setPen(QPen(kFrame, 1));
        painter.drawRect(m_rcSelection.adjusted(0, 0, -1, -1));
        const QString strSize = QString("%1 x %2").arg(m_rcSelection.width()).arg(m_rcSelection.height());
        const QPoint ptText(m_rcSelection.left(), qMax(14, m_rcSelection.top() - 4));
        painter.setPen(Qt::white);
        painter.drawText(ptText, strSize);
    }
}

void DlgSnapshot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        quitSnapshot();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pButtons->hide();
    m_bDragging = true;
    m_ptAnchor = event->pos();
    m_rcSelection = QRect();
    update();
}

void DlgSnapshot::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDragging)
        return;
    m_rcSelection = spanned(m_ptAnchor, event->pos()) & rect();
    update();
}

void DlgSnapshot::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    m_rcSelection = spanned(m_ptAnchor, event->pos()) & rect();
    if (m_rcSelection.width() < kMinSelection || m_rcSelection.height() < kMinSelection)
        m_rcSelection = QRect();
    else
        placeButtons();
    update();
}

void DlgSnapshot::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        quitSnapshot();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_rcSelection.isEmpty())
        onSave();
}
