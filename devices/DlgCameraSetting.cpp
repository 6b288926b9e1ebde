/*
 * Edits the webcam options in a working copy while many of the controls act on the running camera
 * at once. The constructor reads the stored options into m_option and m_opening, connects the
 * controls and then fills them, so a stored opacity takes the same path as a user's choice. OK,
 * Cancel and Escape collect the controls and the camera's own state into m_option and store it.
 * Cancel and Escape then close the window, where closeEvent compares m_option with m_opening, asks
 * if they differ, and writes the opening values back on "No". Moving the dialog keeps it on the
 * display and takes the camera window along.
 */
#include "devices/DlgCameraSetting.h"

#include "Framework/ui/YkMessageBox.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "Tavrilo/YkSlider.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgOptionHelp.h"
#include "uikit/SignalsTransfer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Number of entries in the opacity list, from 10% to 100% in steps of ten.
constexpr int kOpacitySteps = 10;
// An index into that list, not a percentage: entry 9 stands for (9 + 1) * 10 = 100%.
constexpr int kDefaultOpacity = 9;
// The camera-denoise help of the option help bubble.
constexpr int kDenoiseHelp = 3;

// The text serves as the tooltip too. Icon buttons pass an empty text and set their tooltip
// afterwards.
QToolButton *makeButton(QWidget *parent, const char *pszName, const QString &strText)
{
    auto *pButton = new QToolButton(parent);
    pButton->setObjectName(QLatin1String(pszName));
    pButton->setText(strText);
    pButton->setToolTip(strText);
    return pButton;
}

QComboBox *makeCombo(QWidget *parent, const char *pszName)
{
    auto *pCombo = new NoWheelCombobox(parent);
    pCombo->setObjectName(QLatin1String(pszName));
    return pCombo;
}

// Decides whether closing asks the user. A field added to CameraOption counts as a change once it
// is listed here; offset is not compared.
bool sameValues(const CameraOption &a, const CameraOption &b)
{
    return a.deviceId == b.deviceId && a.width == b.width && a.height == b.height && a.shape == b.shape
        && a.transparent == b.transparent && a.isFollow == b.isFollow && a.isTop == b.isTop
        && a.flipType == b.flipType && a.gamePos == b.gamePos && a.recordInGame == b.recordInGame
        && a.engineValue == b.engineValue && a.engineFlag == b.engineFlag;
}

} // namespace

DlgCameraSetting::DlgCameraSetting(QWidget *parent)
    : YkDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgCameraSetting"));
    buildForm();
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    style()->polish(this);
    m_option = ParameterInfo::instance()->getCameraOption();
    // Taken before the controls are filled, so it stays the state that "No" in closeEvent returns
    // to.
    m_opening = m_option;

    // Connected before initControls on purpose: the opacity set there has to reach the camera
    // through onHandleCmbChange. The other lists are filled there with their signals blocked.
    for (QComboBox *pCombo : {m_pCmbCameras, m_pCmbTramcparency, m_pCmbStreamInfo, m_pCmbShap})
        connect(pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgCameraSetting::onHandleCmbChange);
    for (QToolButton *pButton : {m_pBtnCancel, m_pBtnOk, m_pBtnLevel, m_pBtnVertical})
        connect(pButton, &QToolButton::clicked, this, &DlgCameraSetting::onHandleBtnClicked);
    connect(m_pBtnRestore, &QToolButton::clicked, this, &DlgCameraSetting::onRestore);
    connect(m_pSlDenoise, &QSlider::valueChanged, this, &DlgCameraSetting::onSetDenoise);
    // clicked, unlike toggled, is not emitted by setChecked, so initControls and onRestore send
    // the denoise level to the camera themselves.
    connect(m_pChDenoise, &QCheckBox::clicked, this, &DlgCameraSetting::onDenoiseHandle);
    connect(m_pBtnDeNoiseTip, &QToolButton::clicked, this, &DlgCameraSetting::onShowDeNoiseTip);

    initControls();
    // A QLabel has no clicked signal; eventFilter catches the mouse release instead.
    m_pLblProperty->installEventFilter(this);
    // The dialog filters its own events, so eventFilter sees Escape before QDialog would turn it
    // into a rejection.
    installEventFilter(this);
    // Outside high performance mode a user's choice in this list is taken back by the slot.
    // activated is emitted for choices by the user, not for setCurrentIndex, so filling and
    // restoring the list still work.
    if (scIsHighPerformanceMode() == 0)
        connect(m_pCmbGameShow, QOverload<int>::of(&QComboBox::activated), this,
            &DlgCameraSetting::slot_comboBox_GameShow);
    postCreateDerivedDialog(true, false, nullptr);
    // As wide as the camera window made above it.
    resize(CameraManager::panelWidth(CameraManager::ModeSettings), firstSize().height());
}

void DlgCameraSetting::buildForm()
{
    setWindowTitle(tr("Camera Setting"));
    QWidget *pClient = clientFrame();
    // The client frame may come with a layout; a widget holds one at a time, so an existing one is
    // reused.
    auto *pOuter = qobject_cast<QVBoxLayout *>(pClient->layout());
    if (!pOuter)
        pOuter = new QVBoxLayout(pClient);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto *pScroll = new QScrollArea(pClient);
    pScroll->setObjectName(QStringLiteral("scrollArea"));
    pScroll->setWidgetResizable(true);
    pScroll->setFrameShape(QFrame::NoFrame);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *pBody = new QWidget(pScroll);
    pBody->setObjectName(QStringLiteral("frmSettingBody"));
    auto *pGrid = new QGridLayout(pBody);
    pGrid->setContentsMargins(24, 16, 24, 16);
    pGrid->setHorizontalSpacing(12);
    pGrid->setVerticalSpacing(10);
    int nRow = 0;
    // Puts a label in column 0, the field in column 1 and an optional extra widget in column 2,
    // then moves on to the next row. Rows without a label of their own are added directly, span
    // columns 1 and 2 and must advance nRow themselves.
    auto addRow = [&](const QString &strLabel, QWidget *pField, QWidget *pExtra = nullptr) {
        pGrid->addWidget(new QLabel(strLabel, pBody), nRow, 0, Qt::AlignRight | Qt::AlignVCenter);
        pGrid->addWidget(pField, nRow, 1);
        if (pExtra)
            pGrid->addWidget(pExtra, nRow, 2);
        ++nRow;
    };

    m_pCmbCameras = makeCombo(pBody, "cmbCameras");
    m_pLblProperty = new QLabel(QStringLiteral("<span style=\" text-decoration: underline;\">%1</span>")
                                    .arg(tr("Property")),
        pBody);
    m_pLblProperty->setObjectName(QStringLiteral("lblProperty"));
    m_pLblProperty->setCursor(Qt::PointingHandCursor);
    m_pLblProperty->setAlignment(Qt::AlignCenter);
    addRow(tr("Webcam:"), m_pCmbCameras, m_pLblProperty);
    m_pCmbStreamInfo = makeCombo(pBody, "cmbStreamInfo");
    addRow(tr("Resolution:"), m_pCmbStreamInfo);
    m_pCmbShap = makeCombo(pBody, "cmbShap");
    // The order is the stored shape number, which also goes to setShape; isCircleShape relies on
    // the circle being entry 1.
    m_pCmbShap->addItems({tr("Rectangle"), tr("Circle"), tr("Ellipse")});
    addRow(tr("Style:"), m_pCmbShap);
    m_pCmbTramcparency = makeCombo(pBody, "cmbTramcparency");
    // Entry n - 1 shows n * 10 percent, so index 0 is 10% and index 9 is 100%; the index is what
    // gets stored.
    for (int n = 1; n <= kOpacitySteps; ++n)
        m_pCmbTramcparency->addItem(QStringLiteral("%1%").arg(n * 10));
    addRow(tr("Opacity:"), m_pCmbTramcparency);

    auto *pFlips = new QWidget(pBody);
    auto *pFlipLayout = new QHBoxLayout(pFlips);
    pFlipLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnLevel = makeButton(pFlips, "btnLevel", QString());
    m_pBtnLevel->setToolTip(tr("Horizontal Flip"));
    m_pBtnLevel->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_pBtnVertical = makeButton(pFlips, "btnVertical", QString());
    m_pBtnVertical->setToolTip(tr("Vertical Flip"));
    m_pBtnVertical->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    pFlipLayout->addWidget(m_pBtnLevel);
    pFlipLayout->addWidget(m_pBtnVertical);
    pFlipLayout->addStretch();
    addRow(tr("Rotation:"), pFlips);

    auto *pDenoise = new QWidget(pBody);
    auto *pDenoiseLayout = new QHBoxLayout(pDenoise);
    pDenoiseLayout->setContentsMargins(0, 0, 0, 0);
    m_pChDenoise = new QCheckBox(tr("Enable camera denoise"), pDenoise);
    m_pChDenoise->setObjectName(QStringLiteral("chDenoise"));
    m_pBtnDeNoiseTip = makeButton(pDenoise, "btnDeNoiseTip", QString());
    m_pBtnDeNoiseTip->setToolTip(QString());
    m_pBtnDeNoiseTip->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    m_pFrmDenoiseCtrl = new QWidget(pDenoise);
    m_pFrmDenoiseCtrl->setObjectName(QStringLiteral("frmDenoiseCtrl"));
    auto *pLevelLayout = new QHBoxLayout(m_pFrmDenoiseCtrl);
    pLevelLayout->setContentsMargins(12, 0, 0, 0);
    m_pSlDenoise = new YkSlider(Qt::Horizontal, m_pFrmDenoiseCtrl);
    m_pSlDenoise->setObjectName(QStringLiteral("slDenoise"));
    // Range and start value are set before the constructor connects the slider, so they do not
    // reach the camera. initControls and the restore use the same range of 0 to 4.
    m_pSlDenoise->setRange(0, 4);
    m_pSlDenoise->setPageStep(1);
    m_pSlDenoise->setValue(2);
    pLevelLayout->addWidget(new QLabel(tr("Level："), m_pFrmDenoiseCtrl));
    pLevelLayout->addWidget(m_pSlDenoise);
    pDenoiseLayout->addWidget(m_pChDenoise);
    pDenoiseLayout->addWidget(m_pBtnDeNoiseTip);
    pDenoiseLayout->addWidget(m_pFrmDenoiseCtrl, 1);
    pGrid->addWidget(pDenoise, nRow++, 1, 1, 2);

    m_pChbTop = new QCheckBox(tr("Sticky on Top"), pBody);
    m_pChbTop->setObjectName(QStringLiteral("chbTop"));
    m_pChbTop->setToolTip(tr("Sticky on Top"));
    pGrid->addWidget(m_pChbTop, nRow++, 1, 1, 2);
    m_pCmbGameShow = makeCombo(pBody, "cmbGameShow");
    // The index is stored as recordInGame, so the order of the entries must not change.
    m_pCmbGameShow->addItems(
        {tr("Recording and display"), tr("Recording but no display"), tr("Display but no recording")});
    addRow(tr("Recording & Display:"), m_pCmbGameShow);
    m_pCmbGamePos = makeCombo(pBody, "cmbGamePos");
    // The index is stored as gamePos, 0 to 5; a new entry also needs the range test in
    // initControls widened.
    m_pCmbGamePos->addItems({tr("Current - Follow"), tr("Current - Fixed"), tr("Bottom left - Fixed"),
        tr("Bottom right - Fixed"), tr("Top left - Fixed"), tr("Top right - Fixed")});
    addRow(tr("Position when recording:"), m_pCmbGamePos);
    pGrid->setColumnStretch(1, 1);
    // The empty row after the last one takes the spare height, so the rows above stay together at
    // the top.
    pGrid->setRowStretch(nRow, 1);
    pScroll->setWidget(pBody);
    // The form lies on the dialog's own (skinned) background.
    pScroll->viewport()->setAutoFillBackground(false);
    pBody->setAutoFillBackground(false);
    pOuter->addWidget(pScroll, 1);

    auto *pButtons = new QHBoxLayout();
    pButtons->setContentsMargins(24, 8, 24, 16);
    m_pBtnRestore = makeButton(pClient, "btnRestore", tr("Restore"));
    m_pBtnOk = makeButton(pClient, "btnOk", tr("OK"));
    m_pBtnCancel = makeButton(pClient, "btnCancel", tr("Cancel"));
    pButtons->addWidget(m_pBtnRestore);
    pButtons->addStretch();
    pButtons->addWidget(m_pBtnOk);
    pButtons->addWidget(m_pBtnCancel);
    pOuter->addLayout(pButtons);
}

// Carries m_option into the controls. Stored numbers are brought into the lists' ranges first,
// since an index outside a list would leave it without a selection or unchanged.
void DlgCameraSetting::initControls()
{
    // Live: a stored opacity other than the first entry reaches the camera.
    m_pCmbTramcparency->setCurrentIndex(qBound(0, m_option.transparent, kOpacitySteps - 1));
    m_pCmbGameShow->setCurrentIndex(qBound(0, m_option.recordInGame, 2));
    // A value out of range falls back to the first entry and is not clamped: 9 gives 0, whereas a
    // recordInGame of 9 above gives 2.
    m_pCmbGamePos->setCurrentIndex(m_option.gamePos >= 1 && m_option.gamePos <= 5 ? m_option.gamePos : 0);
    m_pChbTop->setChecked(m_option.isTop);
    {
        // Without the blocker the slider's change would run onSetDenoise, which sends the level to
        // the camera even when denoise is switched off.
        const QSignalBlocker block(m_pSlDenoise);
        m_pSlDenoise->setValue(qBound(0, m_option.engineValue, 4));
    }
    m_pChDenoise->setChecked(m_option.engineFlag != 0);
    // Off is sent as level 0, while engineValue keeps the chosen level for the next time denoise
    // is switched on.
    CameraManager::instance()->setDenoise(m_option.engineFlag ? m_option.engineValue : 0);
    m_pFrmDenoiseCtrl->setEnabled(m_option.engineFlag != 0);
    refreshCameraList();
    refreshResolutions();
    // The style is shown here without being sent to the camera.
    const QSignalBlocker block(m_pCmbShap);
    m_pCmbShap->setCurrentIndex(qBound(0, m_option.shape, 2));
}

void DlgCameraSetting::refreshCameraList()
{
    // Clearing and refilling change the current index several times; unblocked, each change would
    // switch the camera.
    const QSignalBlocker block(m_pCmbCameras);
    m_pCmbCameras->clear();
    const QList<CameraDeviceInfo> cameras = DeviceManager::instance()->getCameraList();
    for (const CameraDeviceInfo &camera : cameras)
        m_pCmbCameras->addItem(fromEngineString(camera.name), fromEngineString(camera.id));
    // findData gives -1 when the stored camera is no longer in the list, and qMax turns that into
    // the first entry. A single camera is current already.
    if (cameras.size() >= 2)
        m_pCmbCameras->setCurrentIndex(qMax(0, m_pCmbCameras->findData(m_option.deviceId)));
}

// Takes the sizes from the camera manager, not from the camera list, so it shows those of the
// camera the manager is working with. The manager reports the entry to select through nIndex.
void DlgCameraSetting::refreshResolutions()
{
    // Filling the list must not count as a choice, or it would set the camera's resolution.
    const QSignalBlocker block(m_pCmbStreamInfo);
    m_pCmbStreamInfo->clear();
    int nIndex = 0;
    // The text is stored as item data as well, because onHandleCmbChange passes the data on to
    // setResolution.
    for (const QString &strSize : CameraManager::instance()->supportedResolutionList(&nIndex))
        m_pCmbStreamInfo->addItem(strSize, strSize);
    m_pCmbStreamInfo->setCurrentIndex(nIndex);
}

// Follows a camera change made elsewhere: the signals are blocked, so the camera is not switched
// again, and m_option.deviceId is left alone. An unknown identifier keeps the selection, but the
// sizes are read again all the same.
void DlgCameraSetting::setCurrentCamera(const QString &strId)
{
    {
        const QSignalBlocker block(m_pCmbCameras);
        const int nIndex = m_pCmbCameras->findData(strId);
        if (nIndex >= 0)
            m_pCmbCameras->setCurrentIndex(nIndex);
    }
    refreshResolutions();
}

void DlgCameraSetting::setPropertyEnabled(bool bEnabled)
{
    m_pLblProperty->setEnabled(bEnabled);
}

bool DlgCameraSetting::isCircleShape() const
{
    return m_pCmbShap->currentIndex() == 1;
}

// Tells the lists apart by sender(), so it works as a slot; called directly, outside a signal, it
// would match no branch.
void DlgCameraSetting::onHandleCmbChange(int nIndex)
{
    CameraManager *pCamera = CameraManager::instance();
    if (sender() == m_pCmbCameras) {
        const QString strId = m_pCmbCameras->itemData(nIndex).toString();
        // Has to be noted here, because collectSetting does not read the camera list.
        m_option.deviceId = strId;
        pCamera->onChangeCamera(strId);
    } else if (sender() == m_pCmbTramcparency) {
        m_option.transparent = nIndex;
        // Index to percent: entry 0 gives 10, entry 4 gives 50, entry 9 gives 100.
        pCamera->setOpacity((nIndex + 1) * 10);
    } else if (sender() == m_pCmbStreamInfo) {
        // m_option is not touched: collectSetting later asks the camera for the resolution it is
        // really using.
        pCamera->setResolution(m_pCmbStreamInfo->itemData(nIndex).toString());
    } else if (sender() == m_pCmbShap) {
        pCamera->setShape(nIndex);
    }
}

void DlgCameraSetting::onHandleBtnClicked()
{
    CameraManager *pCamera = CameraManager::instance();
    // A flip goes to the camera alone; collectSetting reads the resulting flip type back.
    if (sender() == m_pBtnLevel) {
        pCamera->flip(0);
    } else if (sender() == m_pBtnVertical) {
        pCamera->flip(1);
    } else if (sender() == m_pBtnOk) {
        // OK stores and accepts directly. Cancel stores too, but then goes through close, so that
        // closeEvent can ask and put the opening values back.
        saveSetting();
        accept();
    } else if (sender() == m_pBtnCancel) {
        saveSetting();
        close();
    }
}

// The slider's level survives switching off: with level 3, off sends 0 and on sends 3 again.
void DlgCameraSetting::onDenoiseHandle(bool bEnabled)
{
    m_option.engineFlag = bEnabled ? 1 : 0;
    CameraManager::instance()->setDenoise(bEnabled ? m_option.engineValue : 0);
    m_pFrmDenoiseCtrl->setEnabled(bEnabled);
}

// Needs no test of the check box: the slider's frame is disabled while denoise is off, and code
// that sets the slider blocks its signals.
void DlgCameraSetting::onSetDenoise(int nLevel)
{
    m_option.engineValue = nLevel;
    CameraManager::instance()->setDenoise(nLevel);
}

void DlgCameraSetting::onShowDeNoiseTip()
{
    // The bubble lives on the stack, which works because exec returns after it is closed. It is
    // placed at the button's lower right corner in screen coordinates.
    DlgOptionHelp help(this, kDenoiseHelp);
    help.move(m_pBtnDeNoiseTip->mapToGlobal(m_pBtnDeNoiseTip->rect().bottomRight()));
    help.exec();
}

// Puts the options back to those of a fresh CameraOption, but keeps the chosen camera. Nothing is
// stored yet; that happens when the dialog is left, so "No" in the question can still undo a
// restore.
void DlgCameraSetting::onRestore()
{
    const CameraOption defaults;
    m_option.transparent = defaults.transparent;
    m_option.isFollow = defaults.isFollow;
    m_option.offset = defaults.offset;
    m_option.isTop = defaults.isTop;
    m_option.flipType = defaults.flipType;
    m_option.shape = defaults.shape;
    m_option.recordInGame = defaults.recordInGame;
    m_option.gamePos = defaults.gamePos;
    m_option.engineValue = defaults.engineValue;
    m_option.engineFlag = defaults.engineFlag;

    CameraManager *pCamera = CameraManager::instance();
    // A changed index runs onHandleCmbChange, which sets the camera's opacity; the style and
    // resolution lists below work the same way.
    m_pCmbTramcparency->setCurrentIndex(kDefaultOpacity);
    m_pCmbGameShow->setCurrentIndex(0);
    m_pCmbGamePos->setCurrentIndex(0);
    m_pChbTop->setChecked(true);
    m_pCmbShap->setCurrentIndex(0);
    {
        // Denoise ends up off, so the slider's level must not reach the camera here; level 0 is
        // sent explicitly below.
        const QSignalBlocker block(m_pSlDenoise);
        m_pSlDenoise->setValue(defaults.engineValue);
    }
    m_pChDenoise->setChecked(false);
    pCamera->setDenoise(0);
    m_pFrmDenoiseCtrl->setEnabled(false);
    // No control holds the flip state, so it is reset on the camera directly.
    pCamera->setFlipType(0);
    m_pCmbStreamInfo->setCurrentIndex(0);
    pCamera->layoutWithPanel();
}

void DlgCameraSetting::saveSetting()
{
    collectSetting();
    ParameterInfo::instance()->setCameraOption(m_option);
}

// Builds the complete set of options from three sources: the controls, the camera for flip and
// resolution, and m_option itself for the device, isFollow and offset, which are not read again
// here.
void DlgCameraSetting::collectSetting()
{
    CameraManager *pCamera = CameraManager::instance();
    m_option.transparent = m_pCmbTramcparency->currentIndex();
    m_option.recordInGame = m_pCmbGameShow->currentIndex();
    m_option.gamePos = m_pCmbGamePos->currentIndex();
    m_option.isTop = m_pChbTop->isChecked();
    m_option.shape = m_pCmbShap->currentIndex();
    m_option.engineValue = m_pSlDenoise->value();
    m_option.engineFlag = m_pChDenoise->isChecked() ? 1 : 0;
    // A closed camera is not asked for its flip type; the one known before stays.
    if (pCamera->isCameraOpened())
        m_option.flipType = pCamera->getFlipType();
    pCamera->getCurrentResolution(&m_option.width, &m_option.height);
}

// Equal values answer No without a question. closeEvent then stores the opening values, which
// match the current ones in every compared field.
int DlgCameraSetting::askSaveChanges()
{
    if (sameValues(m_option, m_opening))
        return QMessageBox::No;
    return YkMessageBox::question(this, tr("Camera Settings"),
        tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel);
}

void DlgCameraSetting::closeEvent(QCloseEvent *event)
{
    // A close from the window manager (Alt+F4, the window list) first lets
    // the camera go, as the program's own closes do; what the camera shows
    // is taken before.
    if (event->spontaneous()) {
        // Must come before closeCamera: the flip type and the resolution are read from the open
        // camera.
        collectSetting();
        CameraManager::instance()->closeCamera();
    }
    const int nAnswer = askSaveChanges();
    if (nAnswer == QMessageBox::Yes) {
        // A close of the window stored nothing yet; "Yes" asks to keep it.
        if (CameraManager::instance()->isCameraOpened())
            collectSetting();
        // When the camera was closed above, m_option still holds what was collected just before
        // that.
        ParameterInfo::instance()->setCameraOption(m_option);
        event->accept();
        accept();
    } else if (nAnswer == QMessageBox::No) {
        // Overwrites what saveSetting stored when the dialog was left by Cancel or Escape.
        ParameterInfo::instance()->setCameraOption(m_opening);
        event->accept();
        // Yes and No both end as accepted, so the result does not tell them apart; the stored
        // options do.
        accept();
    } else {
        // Any other answer keeps the window open.
        event->ignore();
    }
}

bool DlgCameraSetting::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed even while the label is disabled, so setPropertyEnabled(false) makes
    // a click do nothing.
    if (watched == m_pLblProperty && event->type() == QEvent::MouseButtonRelease) {
        if (m_pLblProperty->isEnabled())
            CameraManager::instance()->showPropertyPage();
        return true;
    }
    // Returning true keeps the key from QDialog, which would call reject and so save and close a
    // second time.
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        saveSetting();
        close();
        return true;
    }
    if (watched == this && event->type() == QEvent::WindowActivate)
        CameraManager::instance()->showCameraWindow(true, true);
    return YkDialogBase::eventFilter(watched, event);
}

void DlgCameraSetting::moveEvent(QMoveEvent *event)
{
    YkDialogBase::moveEvent(event);
    // The window manager cannot be told no: a place past the display's
    // edges is corrected afterwards.
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // The move below can bring this handler up again from inside itself. The flag ends that inner
    // call early, and the outer one reports the final place.
    if (rcDisplay.isEmpty() || m_bKeepingInside)
        return;
    int x = this->x();
    int y = this->y();
    const int cx = width();
    const int cy = height();
    // QRect::right() is the last column inside the rectangle. On a display from 0 to 1919, a
    // dialog 715 wide at x = 1300 reaches 2015, so x becomes 1919 - 715 = 1204.
    if (x <= rcDisplay.left())
        x = rcDisplay.left();
    else if (x + cx >= rcDisplay.right())
        x = rcDisplay.right() - cx;
    if (y <= rcDisplay.top())
        y = rcDisplay.top();
    else if (y + cy >= rcDisplay.bottom())
        y = rcDisplay.bottom() - cy;
    if (x != this->x() || y != this->y()) {
        m_bKeepingInside = true;
        move(x, y);
        m_bKeepingInside = false;
    }
    if (x == 0 && y == 0)
        return;
    // Hands over the dialog's top right corner as a pixel inside it, using the corrected place: x
    // = 100 and a width of 715 give 814.
    CameraManager::instance()->onMove2RightBottom(x - 1 + cx, y, isCircleShape());
}

// Does not call the base class: going through close gives closeEvent the chance to ask. closeEvent
// finishes with accept, so it does not lead back here.
void DlgCameraSetting::reject()
{
    saveSetting();
    close();
}

// Takes the user's choice back by showing the value in m_option again, which a choice in this list
// does not change, and asks for the low performance warning.
void DlgCameraSetting::slot_comboBox_GameShow(int)
{
    const QSignalBlocker block(m_pCmbGameShow);
    m_pCmbGameShow->setCurrentIndex(qBound(0, m_option.recordInGame, 2));
    emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
}
