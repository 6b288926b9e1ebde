/*
 * Shows a small floating bar beside a screen area that the user selects through the engine's image
 * capture, and reports the chosen area to the owner. startSelect() creates the capture; its
 * callback object signals changes, which place the bar and fill the two size boxes. In the other
 * direction, a typed size or a picked resolution goes through applySize() back to the capture. The
 * area is kept in m_rcCustom, relative to its display, and the last applied size in m_nWidth and
 * m_nHeight. Each way of ending the selection meets in OnClose(), which releases the capture and
 * emits finishedSelect once.
 */
#include "settings/ui/GwPrintResolution.h"

#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "recording/core/ImageCaptureCallback.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Smallest width and height accepted from the two size boxes, both when editing finishes and on
// OK.
constexpr int kMinSide = 64;

} // namespace

GwPrintResolution::GwPrintResolution(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , ui(new Ui)
    , m_rcCustom(0, 0, 0, 0)
{
    setupUi();
    YkDialogBase::setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    connect(ui->btnOk, &QToolButton::clicked, this, &GwPrintResolution::OnClose);
    connect(ui->btnCloseCustom, &QToolButton::clicked, this, &GwPrintResolution::OnClose);
    connect(ui->btnLockOn, &QToolButton::clicked, this, &GwPrintResolution::onLock);
    connect(ui->btnLockOff, &QToolButton::clicked, this, &GwPrintResolution::onLock);
    connect(ui->edtWidth, &QLineEdit::editingFinished, this, &GwPrintResolution::onSizeChanged);
    connect(ui->edtHeigth, &QLineEdit::editingFinished, this, &GwPrintResolution::onSizeChanged);
    // Escape or a close by the window manager ends the selection like the
    // close button, so that the owner always hears back.
    connect(this, &QDialog::rejected, this, [this] {
        if (!m_bFinished)
            OnClose();
    });

    m_bLock = ParameterInfo::instance()->isKeepRatio();
    showLock();
    ui->btnCloseCustom->hide();

    m_pCallback = new ImageCaptureCallback;
    // The callback's signals are queued, so the slots run from this dialog's event loop after the
    // engine's call has returned. OnClose() releases the capture, which must not happen inside a
    // call made by that same capture.
    connect(
        m_pCallback, &ImageCaptureCallback::Close, this, &GwPrintResolution::OnClose, Qt::QueuedConnection);
    // The bar stays hidden while the area is being resized and comes back with EndResize.
    connect(m_pCallback, &ImageCaptureCallback::BeginResize, this, &QWidget::hide, Qt::QueuedConnection);
    connect(m_pCallback, &ImageCaptureCallback::ScreenSelChanged, this,
        &GwPrintResolution::OnScreenSelChanged, Qt::QueuedConnection);
    connect(m_pCallback, &ImageCaptureCallback::EndResize, this, &QWidget::show, Qt::QueuedConnection);
    connect(m_pCallback, &ImageCaptureCallback::ScreenSelComplete, this,
        &GwPrintResolution::OnScreenSelComplete, Qt::QueuedConnection);

    postCreateDerivedDialog(false, false, nullptr);
}

GwPrintResolution::~GwPrintResolution()
{
    // Hiding the dialog on its way out takes the focus from a size box, whose
    // editingFinished would reach this half-destroyed dialog and its deleted form.
    for (QObject *pSender : {static_cast<QObject *>(ui->edtWidth), static_cast<QObject *>(ui->edtHeigth),
             static_cast<QObject *>(ui->cmbResolution)})
        if (pSender)
            disconnect(pSender, nullptr, this, nullptr);
    // The engine may call the callback object until its capture is released.
    m_pCapture.reset();
    delete m_pCallback;
    // This frees only the struct of pointers; the widgets are children of the dialog and are
    // deleted with it.
    delete ui;
}

void GwPrintResolution::setupUi()
{
    setObjectName(QStringLiteral("GwPrintResolution"));
    resize(224, 46);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->label = new QLabel(this);
    ui->label->setObjectName(QStringLiteral("label"));
    horizontalLayout_3->addWidget(ui->label);
    ui->btnCloseCustom = new QToolButton(this);
    ui->btnCloseCustom->setObjectName(QStringLiteral("btnCloseCustom"));
    ui->btnCloseCustom->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_3->addWidget(ui->btnCloseCustom);
    verticalLayout->addLayout(horizontalLayout_3);

    ui->ykDialogExClient = new QFrame(this);
    ui->ykDialogExClient->setObjectName(QStringLiteral("ykDialogExClient"));
    auto *verticalLayout_2 = new QVBoxLayout(ui->ykDialogExClient);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->frmContents = new QFrame(ui->ykDialogExClient);
    ui->frmContents->setObjectName(QStringLiteral("frmContents"));
    auto *horizontalLayout = new QHBoxLayout(ui->frmContents);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->edtWidth = new QLineEdit(ui->frmContents);
    ui->edtWidth->setObjectName(QStringLiteral("edtWidth"));
    horizontalLayout->addWidget(ui->edtWidth);
    ui->btnLockOn = new QToolButton(ui->frmContents);
    ui->btnLockOn->setObjectName(QStringLiteral("btnLockOn"));
    ui->btnLockOn->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(ui->btnLockOn);
    ui->btnLockOff = new QToolButton(ui->frmContents);
    ui->btnLockOff->setObjectName(QStringLiteral("btnLockOff"));
    ui->btnLockOff->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(ui->btnLockOff);
    ui->edtHeigth = new QLineEdit(ui->frmContents);
    ui->edtHeigth->setObjectName(QStringLiteral("edtHeigth"));
    horizontalLayout->addWidget(ui->edtHeigth);
    ui->cmbResolution = new QComboBox(ui->frmContents);
    ui->cmbResolution->setObjectName(QStringLiteral("cmbResolution"));
    horizontalLayout->addWidget(ui->cmbResolution);
    ui->btnOk = new QToolButton(ui->frmContents);
    ui->btnOk->setObjectName(QStringLiteral("btnOk"));
    ui->btnOk->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(ui->btnOk);
    verticalLayout_2->addWidget(ui->frmContents);
    verticalLayout->addWidget(ui->ykDialogExClient);
    retranslateUi();
}

void GwPrintResolution::retranslateUi()
{
    setWindowTitle(QString());
    ui->btnCloseCustom->setToolTip(tr("Close"));
    ui->btnOk->setText(tr("OK"));
}

// Copies the menu's entries into the resolution box; actions without text, such as plain
// separators, are left out. The icon text becomes the item's data, which onChangeCustom() later
// splits at the "x", as in "1280x720".
void GwPrintResolution::setMenu(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (!action->text().isEmpty())
            ui->cmbResolution->addItem(action->text(), action->iconText());
    }
    // The initial choice is made before the connection below, so filling the box and preselecting
    // an entry do not call onChangeCustom().
    ui->cmbResolution->setCurrentIndex(ui->cmbResolution->findText(tr("Custom")));
    connect(ui->cmbResolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { onChangeCustom(ui->cmbResolution->itemText(index)); });
}

void GwPrintResolution::startSelect()
{
    // The bar is a window of its own on this platform; there is no owner
    // window to clear before the capture ends.
    m_pCapture.reset();
    // The bar has no area to sit beside yet; showNearSelection() shows it again once the engine
    // reports one.
    hide();
    m_pCapture = scCreateImageCapture(m_pCallback ? m_pCallback->engineInterface() : nullptr);
    raise();
}

// Asks the running capture which display the selection is on; gives -1 when no capture exists, so
// it has to be called before the capture is released.
int GwPrintResolution::selectedDisplay()
{
    if (!m_pCapture)
        return -1;
    ScrollTarget info;
    std::memset(reinterpret_cast<char *>(&info) + 12, 0, sizeof(info) - 12);
    m_pCapture->GetSelectInfo(&info);
    return static_cast<int>(info.displayIndex);
}

// The rectangle is relative to its display, while the bar is moved in desktop coordinates. With a
// display starting at (1920,0), a left edge of 100 becomes 2020. This signal carries no display
// index, so the capture is asked for it.
void GwPrintResolution::OnScreenSelChanged(QRect rc)
{
    const int display = selectedDisplay();
    Log("OnScreenSelChanged", 1, "nDisplay:%d rcScreen:(%d,%d,%d,%d)", display, rc.left(), rc.top(),
        rc.right() - rc.left(), rc.bottom() - rc.top());
    const QPoint offset = DeviceQueries::instance()->getDisplayTopLeft(display);
    showNearSelection(rc, rc.translated(offset));
}

void GwPrintResolution::OnScreenSelComplete(int index, QRect rc)
{
    Log("OnScreenSelComplete", 1, "nDisplay:%d rcScreen:(%d,%d,%d,%d)", index, rc.left(), rc.top(),
        rc.right() - rc.left(), rc.bottom() - rc.top());
    const QPoint offset = DeviceQueries::instance()->getDisplayTopLeft(index);
    Log("OnScreenSelComplete", 1, "nDisplay:%d DisplayOffset:(%d,%d)", index, offset.x(), offset.y());
    showNearSelection(rc, rc.translated(offset));
}

// Lines the bar up with the right edge of the selection, below it if there is room, otherwise
// above it and no higher than 0. With a bar 46 high and a screen bottom of 1080, a selection
// ending at 1000 puts the bar at 1000. One ending at 1050 would need 1096, so the bar goes above:
// a top of 200 gives 154, a top of 20 gives 0.
void GwPrintResolution::showNearSelection(const QRect &rcLocal, const QRect &rcDesktop)
{
    // From now on, picking "Custom" in the resolution box starts a new selection.
    m_bShown = true;
    show();
    const int h = height();
    const int x = rcDesktop.right() - width();
    if (rcDesktop.bottom() + h < DeviceQueries::instance()->getCurDisplayNativeRect().bottom) {
        move(x, rcDesktop.bottom());
    } else {
        const int y = rcDesktop.top() - h;
        move(x, y < 0 ? 0 : y);
    }
    // The reported right and bottom are exclusive, so the plain difference is the size: left 100
    // and right 740 give 640, where QRect::width() would give 641.
    m_nWidth = rcLocal.right() - rcLocal.left();
    m_nHeight = rcLocal.bottom() - rcLocal.top();
    // setText() does not emit editingFinished, so filling the boxes here does not send the size
    // back to the engine.
    ui->edtWidth->setText(QString::number(m_nWidth));
    ui->edtHeigth->setText(QString::number(m_nHeight));
    m_rcCustom = QRect(rcLocal.left(), rcLocal.top(), m_nWidth, m_nHeight);
}

// Remembers the requested size, has the area fitted to the screen from its present position, and
// passes the result to the capture if one is running. The members keep the requested numbers,
// which onSizeChanged() compares with.
void GwPrintResolution::applySize(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_rcCustom = ParameterInfo::instance()->fitRectInScreen(nWidth, nHeight, m_rcCustom);
    // The engine takes right and bottom exclusive, one past the area's last
    // pixel, as it reports them.
    if (m_pCapture) {
        m_pCapture->SetSelectRect(
            m_rcCustom.left(), m_rcCustom.top(), m_rcCustom.right() + 1, m_rcCustom.bottom() + 1);
    }
}

void GwPrintResolution::onSizeChanged()
{
    const int w = ui->edtWidth->text().toInt();
    const int h = ui->edtHeigth->text().toInt();
    // editingFinished also comes when a box merely loses the focus; an unchanged size needs no
    // work.
    if (w == m_nWidth && h == m_nHeight)
        return;
    if (w >= kMinSide && h >= kMinSide) {
        applySize(w, h);
        return;
    }
    // One side below the minimum, or text that is no number and so reads as 0, rejects both: 50 by
    // 300 puts the last applied size back into the boxes.
    ui->edtWidth->setText(QString::number(m_nWidth));
    ui->edtHeigth->setText(QString::number(m_nHeight));
}

void GwPrintResolution::onChangeCustom(QString str)
{
    if (str == tr("Custom")) {
        // Before the bar has been shown for a selection, choosing "Custom" does nothing.
        if (m_bShown)
            startSelect();
        return;
    }
    // The box has already switched when its signal arrives, so the current data belongs to the
    // entry just picked.
    const QStringList parts = ui->cmbResolution->currentData().toString().split('x');
    const QString width = parts.value(0), height = parts.value(1);
    ui->edtWidth->setText(width);
    ui->edtHeigth->setText(height);
    applySize(width.toInt(), height.toInt());
}

// Serves both lock buttons: just one of them is visible at a time, so a click on it flips the
// stored setting and swaps the two.
void GwPrintResolution::onLock()
{
    m_bLock = !m_bLock;
    ParameterInfo::instance()->setKeepRatio(m_bLock);
    showLock();
}

void GwPrintResolution::showLock()
{
    ui->btnLockOn->setVisible(m_bLock);
    ui->btnLockOff->setVisible(!m_bLock);
}

void GwPrintResolution::OnClose()
{
    if (m_bFinished)
        return;
    // Set before anything else, because close() below can lead to rejected, and a queued Close may
    // still arrive; neither may report a second result.
    m_bFinished = true;
    int display = -1;
    if (m_pCapture) {
        // The display must be read while the capture still exists.
        display = selectedDisplay();
        m_pCapture.reset();
    }
    // Only a click on OK keeps the area; any other way here reports an empty rectangle, which
    // tells the receiver that nothing was chosen.
    if (sender() == ui->btnOk) {
        // The OK button takes no focus, so clicking it does not trigger editingFinished, and the
        // boxes may hold a size that applySize() has not seen.
        int w = ui->edtWidth->text().toInt();
        int h = ui->edtHeigth->text().toInt();
        // Numbers typed but not confirmed still have to meet the minimum.
        if (w < kMinSide || h < kMinSide) {
            w = m_nWidth;
            h = m_nHeight;
        }
        m_rcCustom = QRect(m_rcCustom.left(), m_rcCustom.top(), w, h);
        Log("GwPrintResolution", 1, "m_rcCustom=(%d,%d)(%dx%d)", m_rcCustom.left(), m_rcCustom.top(),
            m_rcCustom.width(), m_rcCustom.height());
    } else {
        m_rcCustom = QRect(0, 0, 0, 0);
    }
    // Emitted after the capture is released and before the bar closes, so the receiver gets the
    // result while the dialog is still open.
    emit finishedSelect(display, m_rcCustom);
    close();
}

// The close button appears only while the pointer is over the bar; the constructor starts with it
// hidden.
void GwPrintResolution::enterEvent(QEvent *event)
{
    ui->btnCloseCustom->show();
    YkDialogBase::enterEvent(event);
}

void GwPrintResolution::leaveEvent(QEvent *event)
{
    ui->btnCloseCustom->hide();
    YkDialogBase::leaveEvent(event);
}
