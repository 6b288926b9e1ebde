/*
 * Runs the annotation toolbar: clicks, hotkeys and selected objects are turned into one current
 * tool, and signals tell the owner when to start or stop drawing. m_nCurrentTool is the tool in
 * force, 0 for none, while m_nOptionShape is the shape that the options belong to; in select mode
 * the two differ. Tool hotkeys and the shape menu imitate a click on a button, so they take the
 * same path as the mouse. setSelectedShape works the other way round and sets the buttons from an
 * object.
 */
#include "annotation/GwColor.h"

#include "annotation/DlgEmoji.h"
#include "annotation/FrmCanvasMenu.h"
#include "annotation/GwColorForm.h"
#include "Framework/ui/YkColorDialog.h"
#include "Framework/YkSettings.h"
#include "engine/EngineObjects.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/core/ToolUsage.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "Tavrilo/YkSlider.h"
#include "uikit/SignalsTransfer.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

using AnnotationRules::HotkeyEffect;

namespace {
enum ArugPage { PageArug = 0, PageNoEdit = 1, PageZoom = 2, PagePicture = 3, PageWhiteboard = 4, PageFocus = 5 };
// How strongly an icon shows while its button is off.
const qreal kDisabledOpacity = 0.35;
} // namespace

GwColor::GwColor(QWidget *parent)
    : GwColor(parent, AnnotationRules::Variant::horizontal())
{
}

GwColor::GwColor(QWidget *parent, const AnnotationRules::Variant &variant)
    : QFrame(parent)
    , m_pUi(new GwColorForm)
    , m_variant(variant)
{
    setObjectName("GwColor");
    m_shadow.offsetX = 2;
    m_shadow.offsetY = 2;
    m_shadow.blur = 2;
    m_pUi->setupUi(this, m_variant);
    // The magnifier times' list opens over a recording: a window of its own
    // keeps it above the engine's overlay. Only asked for here, made when the
    // list first opens: making it now would make the owner's window before
    // the owner has set its flags, and the owner would be shown through a
    // window it no longer knows.
    if (!m_variant.bVertical)
        m_pUi->cmbMagnify->view()->setAttribute(Qt::WA_NativeWindow);

    // A button group is exclusive by default, so checking one colour target unchecks the other;
    // the size presets below work in the same way.
    auto *pColorTarget = new QButtonGroup(this);
    pColorTarget->addButton(m_pUi->btnFontColor);
    pColorTarget->addButton(m_pUi->btnBackgroundColor);
    m_pSizeGroup = new QButtonGroup(this);
    for (QToolButton *pButton : {m_pUi->btnSlim, m_pUi->btnMid, m_pUi->btnThick, m_pUi->btnLarge})
        m_pSizeGroup->addButton(pButton);
    connectForm();
    // The magnifier can be used only where the engine reports extended capture.
    m_pUi->btnZoom->setEnabled(scIsExtendedCaptureSupported() != 0);

    m_sizes.load();
    // The default is written with its alpha part first, as HexArgb. Stored text that QColor cannot
    // read gives an invalid colour, and red takes its place.
    m_clrDraw = QColor(YkSettings::instance()->applicationParam("FontColorEdit", QColor(Qt::red).name(QColor::HexArgb)).toString());
    if (!m_clrDraw.isValid())
        m_clrDraw = Qt::red;
    m_clrNumberBack = QColor(YkSettings::instance()->applicationParam("FontColorBack", QColor(Qt::red).name(QColor::HexArgb)).toString());
    if (!m_clrNumberBack.isValid())
        m_clrNumberBack = Qt::red;
    m_pUi->btnSlim->setChecked(true);
    // btnMoreShape is already connected, and onMoreShapeToggled reads m_pShapeMenu, so the menu
    // must exist before anything can toggle that button.
    initShapeMenu();

    // Nothing is drawn or selected yet. setUndoRedoEnabled, setSelectedShape and showToolOptions
    // enable these buttons later.
    for (QToolButton *pButton : {m_pUi->btnDel, m_pUi->btnUndo, m_pUi->btnRedo, m_pUi->btnClear, m_pUi->btnQuitEdit})
        pButton->setEnabled(false);
    m_pUi->swBrushType->setCurrentIndex(0);
    m_pUi->btnBoxSelect->setCheckable(true);
    setNumberOptionsShown(false);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);

    initPresetColors();
    updateSizeControls();
    ensurePolished();
    m_pUi->btnFocus->hide();
    m_pUi->line7->hide();
    // The pencil is what selectedIndex() returns while no entry is checked, so the button's first
    // look agrees with the tool it would start.
    m_pUi->btnMoreShape->setProperty("style", "Brush");
    // The skin picks the button's icon by that property: it reads it again.
    m_pUi->btnMoreShape->style()->unpolish(m_pUi->btnMoreShape);
    m_pUi->btnMoreShape->style()->polish(m_pUi->btnMoreShape);
    m_pUi->btnMoreShape->setToolTip(tr("Pencil"));
    // The webcam recorder's toolbar always shows its tooltips.
    if (!m_variant.bVertical)
        installTooltipFilter();
    onResetWaterMarkData();
}

GwColor::~GwColor()
{
    savePresetColors();
    releasePopups();
    closeZoom();
    // The menu's action keeps only a guarded pointer to the pop-up.
    delete m_pShapeMenu;
    delete m_pMenuCanvas;
    delete m_pUi;
}

void GwColor::connectForm()
{
    GwColorForm *ui = m_pUi;
    // These buttons share one slot, which tells them apart by sender().
    for (QToolButton *pButton : {ui->btnRect, ui->btnMoreShape, ui->btnText, ui->btnNumber, ui->btnBlur, ui->btnErase,
             ui->btnAddItem, ui->btnEditItem})
        connect(pButton, &QToolButton::clicked, this, &GwColor::onToolClicked);
    // The toggled signal, unlike clicked, also comes when code calls setChecked, so the icon
    // follows those changes as well.
    connect(ui->btnMoreShape, &QToolButton::toggled, this, &GwColor::onMoreShapeToggled);
    connect(ui->btnRedo, &QToolButton::clicked, this, &GwColor::redo);
    connect(ui->btnUndo, &QToolButton::clicked, this, &GwColor::undo);
    connect(ui->btnDel, &QToolButton::clicked, this, &GwColor::delShape);
    connect(ui->btnClear, &QToolButton::clicked, this, &GwColor::onClear);
    // Exit tells the owner to stop drawing before it leaves editing.
    connect(ui->btnQuitEdit, &QToolButton::clicked, this, &GwColor::stopCanvs);
    // Receivers run in the order of their connection: stopCanvs goes out first with the button's
    // checked flag, then onQuitEdit emits it once more with true.
    connect(ui->btnQuitEdit, &QToolButton::clicked, this, &GwColor::onQuitEdit);
    for (QToolButton *pButton : {ui->btnSlim, ui->btnMid, ui->btnThick, ui->btnLarge})
        connect(pButton, &QToolButton::clicked, this, &GwColor::onSizePresetClicked);
    connect(ui->sbSizeEdit, QOverload<int>::of(&QSpinBox::valueChanged), this, &GwColor::onSizeEdited);
    connect(ui->btnPersetColor, &QToolButton::clicked, this, &GwColor::onPresetColor);
    connect(ui->btnCustomColor, &QToolButton::clicked, this, &GwColor::onCustomColor);
    connect(ui->sbFromNumber, QOverload<int>::of(&QSpinBox::valueChanged), this, &GwColor::onNumberChange);
    connect(ui->sliderBlur, &QSlider::valueChanged, this, &GwColor::blurChanged);
    connect(ui->btnBoxSelect, &QToolButton::clicked, this, &GwColor::onBoxSelect);
    connect(ui->btnFontColor, &QToolButton::clicked, this, &GwColor::checkSetWichColor);
    connect(ui->btnBackgroundColor, &QToolButton::clicked, this, &GwColor::checkSetWichColor);
    // Magnifier, spotlight and whiteboard.
    for (int i = 1; i <= 6; ++i)
        ui->cmbMagnify->addItem(tr("%1x").arg(i));
    connect(ui->btnZoom, &QToolButton::clicked, this, &GwColor::onZoom);
    for (QToolButton *pButton : {ui->btnZoomSize1, ui->btnZoomSize2, ui->btnZoomSize3, ui->btnBorderLine,
             ui->btnBorderMagnify, ui->btnZoomCircle, ui->btnZoomRect})
        connect(pButton, &QToolButton::clicked, this, &GwColor::onHandleZoom);
    // Connected after the list is filled: the first item added moves the index from -1 to 0, which
    // would otherwise call onZoomChange during construction.
    connect(ui->cmbMagnify, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GwColor::onZoomChange);
    connect(ui->btnFocus, &QToolButton::clicked, this, &GwColor::onFocusClicked);
    connect(ui->sliderFocus, &QSlider::valueChanged, this, &GwColor::sgFocusValueChanged);
    // The form may have no whiteboard controls, so their pointers are tested before use.
    if (ui->cmbWhiteboard) {
        const char *areas[] = {QT_TR_NOOP("Full Screen"), QT_TR_NOOP("Left Screen"), QT_TR_NOOP("Right Screen"),
            QT_TR_NOOP("Top Screen"), QT_TR_NOOP("Bottom Screen")};
        // The item data counts from 1 while the index counts from 0: the full screen has data 1
        // and the bottom screen 5.
        for (int i = 0; i < 5; ++i)
            ui->cmbWhiteboard->addItem(tr(areas[i]), i + 1);
        connect(ui->btnWhiteboard, &QToolButton::clicked, this, &GwColor::onWhiteboard);
        connect(ui->cmbWhiteboard, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GwColor::onWhiteboardChange);
    }
    // Picture and stickers.
    connect(ui->btnPicture, &QToolButton::clicked, this, &GwColor::onPicture);
    connect(ui->btnAddItem2, &QToolButton::clicked, this, &GwColor::onPicture);
    connect(ui->btnSelectPicture, &QPushButton::clicked, this, &GwColor::onSelectPicture);
    connect(ui->labReSelect, &QLabel::linkActivated, this, &GwColor::onShowPicSelectFrm);
    connect(ui->btnEditItem2, &QToolButton::clicked, this, &GwColor::onPictureEditMode);
    for (QToolButton *pButton : {ui->btnEmoji1, ui->btnEmoji2, ui->btnEmoji3})
        connect(pButton, &QToolButton::clicked, this, &GwColor::onChooseEmoji);
    connect(ui->spTransparency, QOverload<int>::of(&QSpinBox::valueChanged), this, &GwColor::onSpTransparency);
    connect(ui->btnShadow, &QPushButton::clicked, this, &GwColor::onShowShadowSetDlg);
    // Queued, so that the imitated click runs from the event loop after the code that emitted the
    // hotkey has returned.
    connect(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent, this, &GwColor::onHotkeyPressEvent,
        Qt::QueuedConnection);
}

// ---- More shapes ----

void GwColor::initShapeMenu()
{
    // Neither this frame nor the menu below gets a parent here; the destructor deletes both by
    // hand.
    m_pShapeMenu = new FrmCanvasMenu();
    connect(m_pShapeMenu, &FrmCanvasMenu::sigSelectShape, this, &GwColor::onShapesChange);
    m_pMenuCanvas = new QMenu();
    m_pMenuCanvas->setWindowFlags(m_pMenuCanvas->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pMenuCanvas->setObjectName("MenuCanvas");
    m_pMenuCanvas->ensurePolished();
    auto *pAction = new QWidgetAction(m_pMenuCanvas);
    pAction->setDefaultWidget(m_pShapeMenu);
    m_pMenuCanvas->addAction(pAction);
    m_pMenuCanvas->installEventFilter(this);
    m_pUi->btnMoreShape->setMenu(m_pMenuCanvas);
    // The pointer left the button for the menu: the button hears of no
    // leave, so it kept its hover shade wherever the pointer went.
    connect(m_pMenuCanvas, &QMenu::aboutToHide, this, [this] {
        // The zero timer lets the menu finish hiding before the pointer is checked. With the
        // button as its context, the call is dropped if the button is destroyed first.
        QTimer::singleShot(0, m_pUi->btnMoreShape, [pButton = m_pUi->btnMoreShape] {
            const bool bUnder = pButton->rect().contains(pButton->mapFromGlobal(QCursor::pos()));
            if (pButton->testAttribute(Qt::WA_UnderMouse) == bUnder)
                return;
            pButton->setAttribute(Qt::WA_UnderMouse, bUnder);
            pButton->update();
        });
    });
}

void GwColor::onShapesChange(int shape)
{
    // The icon is changed first. The signal is then raised by name, so onToolClicked sees
    // btnMoreShape as its sender, but the button is not toggled as click() would do;
    // setCurrentToolButton sets its state afterwards. Choosing the entry that is already the
    // active tool therefore stops drawing.
    onShapesChangeForUI(shape);
    // As a click of the button's main part: the tool handler starts it.
    QMetaObject::invokeMethod(m_pUi->btnMoreShape, "clicked", Q_ARG(bool, false));
}

void GwColor::onShapesChangeForUI(int shape)
{
    if (shape < 0 || shape >= AnnotationRules::kMoreShapeCount)
        return;
    // A click on a button inside a widget action does not close the menu by itself.
    m_pMenuCanvas->hide();
    // The style value depends on the entry and on the button's state: entry 1 gives "Arrow" while
    // the button is off and "ArrowChecked" while it is on.
    const QString strStyle = FrmCanvasMenu::styleValue(shape);
    m_pUi->btnMoreShape->setProperty(
        "style", m_pUi->btnMoreShape->isChecked() ? strStyle + "Checked" : strStyle);
    m_pUi->btnMoreShape->style()->unpolish(m_pUi->btnMoreShape);
    m_pUi->btnMoreShape->style()->polish(m_pUi->btnMoreShape);
    m_pUi->btnMoreShape->setToolTip(tr(FrmCanvasMenu::toolTipText(shape)));
}

void GwColor::onMoreShapeToggled()
{
    // The entry stays the same here; applying it again switches the style value between its plain
    // and its checked form.
    onShapesChangeForUI(m_pShapeMenu->selectedIndex());
}

void GwColor::setAirbrushVisible(bool bVisible)
{
    m_pShapeMenu->setAirbrushVisible(bVisible);
}

// ---- Tool selection ----

bool GwColor::refusesEffects() const
{
    // The vertical toolbar does not refuse, whatever mode the engine is in.
    return !m_variant.bVertical && scIsHighPerformanceMode() == 0;
}

void GwColor::refusePerformance(QAbstractButton *pButton)
{
    // The click has already toggled the button, so it is switched off again. A hotkey has no
    // button to put back and passes null.
    if (pButton)
        pButton->setChecked(false);
    emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
}

void GwColor::setNumberOptionsShown(bool bShown)
{
    // The number controls and the extra preset colours take turns in the row: showing one set
    // hides the other.
    for (QWidget *pWidget : std::initializer_list<QWidget *>{
             m_pUi->sbFromNumber, m_pUi->lineNumber, m_pUi->btnFontColor, m_pUi->btnBackgroundColor})
        pWidget->setVisible(bShown);
    m_pUi->lblColor->setVisible(!bShown);
    setExtraPresetColorsVisible(!bShown);
}

// The option row as a newly chosen tool shows it.
void GwColor::showToolOptions(bool bNumber)
{
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageArug);
    m_pUi->btnQuitEdit->setEnabled(true);
    m_pUi->swBrushType->setCurrentWidget(m_pUi->pageColor);
    setNumberOptionsShown(bNumber);
    m_pUi->btnBoxSelect->setChecked(false);
}

void GwColor::uncheckCurrentToolButton()
{
    if (m_pCurToolButton)
        m_pCurToolButton->setChecked(false);
}

void GwColor::setCurrentToolButton(QAbstractButton *pButton, bool bChecked)
{
    // The button is remembered even when it is left unchecked, so this pointer does not prove that
    // a tool is active; m_nCurrentTool does.
    m_pCurToolButton = pButton;
    if (pButton)
        pButton->setChecked(bChecked);
}

void GwColor::showNoTool()
{
    // Unlike onQuitEdit this emits nothing, so an owner that calls resetTool gets no stopCanvs in
    // return.
    m_nCurrentTool = 0;
    m_nOptionShape = 0;
    uncheckCurrentToolButton();
    m_pUi->btnQuitEdit->setEnabled(false);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
}

void GwColor::onToolClicked()
{
    // Without a button as sender, as in a direct call, there is no tool to work out.
    auto *pSender = qobject_cast<QAbstractButton *>(sender());
    if (!pSender)
        return;
    closeFocus();
    // The refusal comes before the tool state is touched, so a tool already in use stays in force.
    if (pSender == m_pUi->btnBlur && refusesEffects()) {
        refusePerformance(pSender);
        return;
    }
    // Add and edit switch the mode within the chosen tool, so they keep the option row and the
    // tool button as they are.
    const bool bSwitch = pSender == m_pUi->btnAddItem || pSender == m_pUi->btnEditItem;
    if (!bSwitch) {
        closeZoom();
        showToolOptions(false);
        uncheckCurrentToolButton();
    }
    int nTool = 0;
    if (pSender == m_pUi->btnAddItem) {
        // After a rectangle and then edit, m_nOptionShape is still the rectangle, so add takes up
        // drawing rectangles again.
        nTool = m_nOptionShape;
    } else if (pSender == m_pUi->btnEditItem) {
        nTool = CanvasShape_Select;
    } else if (pSender == m_pUi->btnRect) {
        nTool = CanvasShape_Rectangle;
    } else if (pSender == m_pUi->btnMoreShape) {
        // The entry index is shifted to a tool id: the arrow, entry 1, becomes 4.
        nTool = AnnotationRules::kFirstMoreShape + m_pShapeMenu->selectedIndex();
    } else if (pSender == m_pUi->btnNumber) {
        nTool = CanvasShape_Number;
        // showToolOptions(false) has just hidden these controls, so the number tool brings them
        // back.
        setNumberOptionsShown(true);
    } else if (pSender == m_pUi->btnText) {
        nTool = CanvasShape_Text;
    } else if (pSender == m_pUi->btnBlur) {
        nTool = CanvasShape_Blur;
        m_pUi->swBrushType->setCurrentWidget(m_pUi->pageBlur);
        m_pUi->sliderBlur->show();
    } else if (pSender == m_pUi->btnErase) {
        nTool = CanvasShape_Eraser;
        // The eraser borrows the blur page for its options but hides the slider.
        m_pUi->swBrushType->setCurrentWidget(m_pUi->pageBlur);
        m_pUi->sliderBlur->hide();
    }
    if (nTool == m_nCurrentTool) {
        // The active tool again: drawing stops.
        m_nCurrentTool = 0;
        m_nOptionShape = 0;
        uncheckCurrentToolButton();
        m_pUi->btnQuitEdit->setEnabled(false);
        m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
        // The flag tells this stop from the one in onQuitEdit, which sends true.
        emit stopCanvs(false);
    } else {
        m_nCurrentTool = nTool;
        // Selecting is neither counted as tool use nor taken as the option shape, so add can still
        // return to the last shape.
        if (nTool != CanvasShape_Select) {
            ToolUsage::add(nTool);
            m_nOptionShape = nTool;
            updateSizeControls();
        }
        // Emitted after the new tool is stored, so a receiver called directly finds it in place.
        emit startCanvs(m_nCurrentTool);
    }
    m_pUi->btnAddItem->setChecked(nTool != CanvasShape_Select);
    m_pUi->btnEditItem->setChecked(nTool == CanvasShape_Select);
    // The click toggled the tool button by itself. Its state is now set from the outcome: on after
    // a start, off after a stop.
    if (!bSwitch)
        setCurrentToolButton(pSender, m_nCurrentTool != 0);
}

void GwColor::chooseTool(int nShape)
{
    // The tool is chosen by pressing its button, with the same effects as a user's click: asking
    // for the rectangle while it is active stops it, and a disabled button does nothing. An
    // unknown id presses nothing.
    QAbstractButton *pButton = nullptr;
    switch (nShape) {
    case CanvasShape_Rectangle: pButton = m_pUi->btnRect; break;
    case CanvasShape_Text: pButton = m_pUi->btnText; break;
    case CanvasShape_Blur: pButton = m_pUi->btnBlur; break;
    case CanvasShape_Number: pButton = m_pUi->btnNumber; break;
    case CanvasShape_Eraser: pButton = m_pUi->btnErase; break;
    case CanvasShape_Image: pButton = m_pUi->btnPicture; break;
    default:
        // The extra shapes share one button, so the entry has to be picked before that button is
        // pressed.
        if (AnnotationRules::isMoreShape(nShape)) {
            clickShapeEntry(nShape - AnnotationRules::kFirstMoreShape);
            return;
        }
        break;
    }
    if (pButton)
        pButton->click();
}

void GwColor::onQuitEdit()
{
    uncheckCurrentToolButton();
    m_pUi->btnQuitEdit->setEnabled(false);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
    m_nCurrentTool = 0;
    m_nOptionShape = 0;
    closeFocus();
    closeZoom();
    emit stopCanvs(true);
}

void GwColor::onClear()
{
    emit clear();
}

void GwColor::onBoxSelect(bool bCheck)
{
    // A negative result means that there is no tool to start for this mode. m_nCurrentTool is left
    // alone, so the next change of the box again works from the tool itself.
    const int nTool = AnnotationRules::boxModeTool(m_nCurrentTool, bCheck);
    if (nTool >= 0)
        emit startCanvs(nTool);
}

void GwColor::resetTool()
{
    showNoTool();
}

QToolButton *GwColor::getQuitEditButton() const
{
    return m_pUi->btnQuitEdit;
}

void GwColor::releasePopups()
{
    // The pointer is cleared after the delete, so a later call, such as the destructor's, does not
    // delete the dialog twice.
    delete m_pColorDlg;
    m_pColorDlg = nullptr;
    delete m_pEmojiDlg;
}

void GwColor::setUndoRedoEnabled(bool bUndo, bool bRedo, bool bClear)
{
    m_pUi->btnUndo->setEnabled(bUndo);
    m_pUi->btnRedo->setEnabled(bRedo);
    m_pUi->btnClear->setEnabled(bClear);
}

void GwColor::setBlurVisible(bool bVisible)
{
    m_pUi->btnBlur->setVisible(bVisible);
}

void GwColor::setWhiteboardVisible(bool bVisible)
{
    if (m_pUi->btnWhiteboard)
        m_pUi->btnWhiteboard->setVisible(bVisible);
}

void GwColor::setZoomVisible(bool bVisible)
{
    m_pUi->btnZoom->setVisible(bVisible);
}

void GwColor::setFocusVisible(bool bVisible)
{
    m_pUi->btnFocus->setVisible(bVisible);
    m_pUi->line7->setVisible(bVisible);
}

void GwColor::fadeWhenDisabled(QAbstractButton *pButton)
{
    const QIcon icon = pButton->icon();
    const QSize size = pButton->iconSize();
    // Without an icon or a size there is nothing to fade, and the button keeps what it has.
    if (icon.isNull() || size.isEmpty())
        return;
    // The window handle gives the pixel ratio of the button's own screen; before a native window
    // exists the plain call has to do.
    const QPixmap on = pButton->window()->windowHandle() ? icon.pixmap(pButton->window()->windowHandle(), size)
                                                          : icon.pixmap(size);
    // The copy is sized in device pixels and then given the same ratio, so drawing at 0, 0 covers
    // it exactly: a 24-pixel icon at ratio 2 is a 48 by 48 pixmap.
    QPixmap faint(on.size());
    faint.setDevicePixelRatio(on.devicePixelRatio());
    faint.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so it has finished with the pixmap before the
        // icon takes it.
        QPainter painter(&faint);
        painter.setOpacity(kDisabledOpacity);
        painter.drawPixmap(0, 0, on);
    }
    // With a pixmap of its own for the disabled state, the icon does not fall back on one
    // generated by the style.
    QIcon shown;
    shown.addPixmap(on, QIcon::Normal);
    shown.addPixmap(faint, QIcon::Disabled);
    pButton->setIcon(shown);
}

void GwColor::disableEditing()
{
    uncheckCurrentToolButton();
    for (QToolButton *pButton : m_pUi->frmEditBtn->findChildren<QToolButton *>())
        fadeWhenDisabled(pButton);
    m_pUi->frmEditBtn->setEnabled(false);
    m_pUi->btnQuitEdit->setEnabled(false);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageNoEdit);
    m_pUi->label_6->setWordWrap(true);
    m_pUi->label_6->setText(tr("Do not support editing the screenshot, please use: ") + "<a href= '123' >"
        + tr("System Paint Tool") + "</a>");
    // UniqueConnection keeps a second call of this method from connecting again, which would run
    // openMSpaint twice for one click. Queued, it runs after the label has finished handling the
    // click.
    connect(m_pUi->label_6, &QLabel::linkActivated, this, &GwColor::openMSpaint,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    m_nCurrentTool = 0;
}

// ---- Number tool ----

void GwColor::onNumberChange(int n)
{
    // The guard works in reverse: true lets changes through, and false marks a step made by
    // incrementNumber.
    if (!m_bNumberStepGuard)
        return;
    // The same tool is started again after the number changes, and a selected object takes the new
    // number at once.
    emit startCanvs(m_nCurrentTool);
    if (m_pSelected)
        m_pSelected->SetNumber(n);
}

void GwColor::incrementNumber()
{
    // With the guard down, the valueChanged sent by stepUp() neither restarts drawing nor
    // renumbers the selected object.
    m_bNumberStepGuard = false;
    m_pUi->sbFromNumber->stepUp();
    m_pUi->sbFromNumber->clearMask();
    m_pUi->sbFromNumber->clearFocus();
    m_bNumberStepGuard = true;
}

int GwColor::getStartNumber() const
{
    // The result is one below the number shown: 5 in the box gives 4.
    return m_pUi->sbFromNumber->value() - 1;
}

// ---- Selected object ----

void GwColor::setSelectedShape(CCanvasShapeObject *pShape)
{
    // The object is only borrowed, and later number changes call through this pointer, so the
    // owner has to pass null before the object goes away.
    m_pSelected = pShape;
    m_pUi->btnDel->setEnabled(pShape != nullptr);
    m_pUi->spTransparency->setEnabled(false);
    m_pUi->btnShadow->setEnabled(false);
    // Outside select mode the object only affects the buttons above; the tool in use keeps its own
    // options.
    if (!pShape || m_nCurrentTool != CanvasShape_Select)
        return;
    const int nType = pShape->GetType();
    // From now on btnAddItem draws the type of the object just selected.
    m_nOptionShape = nType;
    uncheckCurrentToolButton();
    m_pUi->btnQuitEdit->setEnabled(true);
    m_pUi->frmArug->setCurrentWidget(m_pUi->pageArug);
    m_pUi->swBrushType->setCurrentWidget(m_pUi->pageColor);
    setNumberOptionsShown(false);
    setExtraPresetColorsVisible(nType != CanvasShape_Number);
    m_pUi->btnBoxSelect->setChecked(false);
    // This points m_pCurToolButton at the button for the object's type; the old one was unchecked
    // above, while the pointer still led to it.
    loadSelected(nType);
    // The picture options have their own add and edit buttons, so both pairs are kept in step.
    m_pUi->btnAddItem->setChecked(false);
    m_pUi->btnAddItem2->setChecked(false);
    m_pUi->btnEditItem->setChecked(true);
    m_pUi->btnEditItem2->setChecked(true);
    // For a type that loadSelected does not know, the pointer is unchanged and the former button
    // is checked again.
    if (m_pCurToolButton)
        m_pCurToolButton->setChecked(true);
}

void GwColor::loadSelected(int nType)
{
    switch (nType) {
    case CanvasShape_Rectangle:
        m_pCurToolButton = m_pUi->btnRect;
        break;
    case CanvasShape_Ellipse:
    case CanvasShape_Arrow:
    case CanvasShape_Pencil:
    case CanvasShape_Line:
    case CanvasShape_Airbrush:
        m_pCurToolButton = m_pUi->btnMoreShape;
        // The index must be set here: when setSelectedShape later checks btnMoreShape,
        // onMoreShapeToggled reads it back to choose the icon.
        m_pShapeMenu->setSelectedIndex(nType - AnnotationRules::kFirstMoreShape);
        onShapesChangeForUI(nType - AnnotationRules::kFirstMoreShape);
        if (nType == CanvasShape_Airbrush)
            return; // an airbrush stroke keeps its own size and colour
        break;
    case CanvasShape_Number:
        m_pCurToolButton = m_pUi->btnNumber;
        setNumberOptionsShown(true);
        break;
    case CanvasShape_Text:
        m_pCurToolButton = m_pUi->btnText;
        break;
    case CanvasShape_Eraser:
    case CanvasShape_Blur:
        m_pCurToolButton = nType == CanvasShape_Eraser ? m_pUi->btnErase : m_pUi->btnBlur;
        m_pUi->swBrushType->setCurrentWidget(m_pUi->pageBlur);
        m_pUi->sliderBlur->setVisible(nType == CanvasShape_Blur);
        break;
    case CanvasShape_Image:
        m_pCurToolButton = m_pUi->btnPicture;
        loadSelectedImage();
        return;
    default:
        return;
    }
    // Reached only by types that take their size from the object; the airbrush, images and unknown
    // types have returned above.
    m_sizes.loadObjectSize(nType, m_pSelected->GetSize());
    updateSizeControls();
    // The eraser and blur show no colour page, so no colour is read from them.
    if (nType != CanvasShape_Eraser && nType != CanvasShape_Blur)
        loadSelectedColor(nType);
}

// ---- Hotkeys, tooltips, keys ----

void GwColor::clickShapeEntry(int nEntry)
{
    // The entry comes before the click because onToolClicked works out the tool id from
    // selectedIndex().
    m_pShapeMenu->setSelectedIndex(nEntry);
    onShapesChangeForUI(nEntry);
    m_pUi->btnMoreShape->click();
}

void GwColor::onHotkeyPressEvent(int i)
{
    // Pictures have their own pair of add and edit buttons, so the switch key has to press the
    // pair that belongs to the current options.
    const bool bPictureOptions = m_nOptionShape == CanvasShape_Image;
    switch (AnnotationRules::hotkeyEffect(i)) {
    case HotkeyEffect::QuitEdit: m_pUi->btnQuitEdit->click(); break;
    case HotkeyEffect::PickerSwitch:
        if (m_nCurrentTool == CanvasShape_Select)
            (bPictureOptions ? m_pUi->btnAddItem2 : m_pUi->btnAddItem)->click();
        else
            (bPictureOptions ? m_pUi->btnEditItem2 : m_pUi->btnEditItem)->click();
        break;
    case HotkeyEffect::Eraser: m_pUi->btnErase->click(); break;
    case HotkeyEffect::Clear: m_pUi->btnClear->click(); break;
    case HotkeyEffect::Rectangle: m_pUi->btnRect->click(); break;
    case HotkeyEffect::MoreShape: clickShapeEntry(AnnotationRules::hotkeyShapeEntry(i)); break;
    case HotkeyEffect::Airbrush:
        // onToolClicked checks only blur for performance, so the airbrush is checked here. Unlike
        // refusesEffects, this makes no exception for the vertical toolbar.
        if (scIsHighPerformanceMode() == 0)
            refusePerformance(nullptr);
        else
            clickShapeEntry(AnnotationRules::hotkeyShapeEntry(i));
        break;
    case HotkeyEffect::Text: m_pUi->btnText->click(); break;
    case HotkeyEffect::Magnifier:
        // click() also works on a hidden button, so without this test the key would start a
        // magnifier that setZoomVisible has taken away. The spotlight below is tested for the same
        // reason.
        if (m_pUi->btnZoom->isVisible())
            m_pUi->btnZoom->click();
        break;
    case HotkeyEffect::Spotlight:
        if (m_pUi->btnFocus->isVisible())
            m_pUi->btnFocus->click();
        break;
    case HotkeyEffect::Number: m_pUi->btnNumber->click(); break;
    case HotkeyEffect::Picture: m_pUi->btnPicture->click(); break;
    case HotkeyEffect::None: break;
    }
}

void GwColor::installTooltipFilter()
{
    installEventFilter(this);
    const GwColorForm *ui = m_pUi;
    for (QWidget *pWidget : std::initializer_list<QWidget *>{ui->btnAddItem, ui->btnEditItem, ui->btnRect,
             ui->btnNumber, ui->btnText, ui->btnErase, ui->btnBlur, ui->btnRedo, ui->btnUndo, ui->btnSlim, ui->btnMid,
             ui->btnThick, ui->btnLarge, ui->btnPersetColor, ui->btnCustomColor, ui->btnClear, ui->btnQuitEdit,
             ui->btnZoom, ui->btnZoomSize1, ui->btnZoomSize2, ui->btnZoomSize3, ui->btnBorderLine,
             ui->btnBorderMagnify, ui->btnZoomCircle, ui->btnZoomRect, ui->btnPicture, ui->btnSelectPicture,
             ui->btnAddItem2, ui->btnEditItem2, ui->btnEmoji1, ui->btnEmoji2, ui->btnEmoji3, ui->btnBoxSelect,
             ui->btnFontColor, ui->btnBackgroundColor, ui->btnFocus, ui->btnMoreShape})
        pWidget->installEventFilter(this);
}

bool GwColor::eventFilter(QObject *watched, QEvent *event)
{
    // The setting is read at each tooltip event, so a change takes effect without installing the
    // filters again. Returning true swallows the event before the widget shows its text.
    if (event->type() == QEvent::ToolTip && !ToolUsage::isToolTipEnabled())
        return true;
    return QFrame::eventFilter(watched, event);
}

void GwColor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        event->accept(); // nothing but Esc leaves the toolbar
        return;
    }
    // While the magnifier is open, Esc closes only that; the next Esc goes on to the base class,
    // which leaves it for the parent.
    if (m_pMagnifier) {
        closeZoom();
        return;
    }
    QFrame::keyPressEvent(event);
}
