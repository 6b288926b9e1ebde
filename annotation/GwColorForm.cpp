/*
 * Builds the toolbar's widget tree in code: a row of tool buttons above a stack of option pages,
 * one page for each kind of tool options. The small helpers at the top create a widget, name it
 * and place it in a layout, so the order of the calls is the order on screen. setupUi makes the
 * two containers, lets the build functions fill them, and sets the texts last, since the text step
 * uses nearly every widget made before it. The variant chooses between a one-row and a taller
 * arrangement and decides whether the whiteboard parts exist. Nothing here connects signals or
 * reacts to clicks.
 */
#include "annotation/GwColorForm.h"

#include "Tavrilo/NoWheelCombobox.h"
#include "Tavrilo/YkSlider.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks texts up in the "GwColor" context, so it finds just the strings listed under that context.
// The QT_TRANSLATE_NOOP entries in retranslateUi have to name the same context.
QString tr(const char *pszText)
{
    return QCoreApplication::translate("GwColor", pszText);
}

// Passing the owner to the constructor installs the layout on it. A widget holds one layout, so
// call this once per owner. Margins and spacing are zeroed because nested frames would otherwise
// each add the style's default gaps.
template <class Layout> Layout *plainLayout(QWidget *pOwner, const char *pszName)
{
    auto *pLayout = new Layout(pOwner);
    pLayout->setObjectName(pszName);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pLayout;
}

// Creates a child that is in no layout yet. Use it where the place is decided later, as for
// sbFromNumber and lineNumber, or where a stack takes the widget, as in page(). The Qt parent owns
// the result, so nobody deletes it by hand.
template <class Widget> Widget *named(QWidget *pParent, const char *pszName)
{
    auto *pWidget = new Widget(pParent);
    pWidget->setObjectName(pszName);
    return pWidget;
}

// The parent should be the widget that pLayout is installed on, since adding to a layout reparents
// the child to that widget anyway. The widget type must be constructible from a parent alone; the
// sliders take an orientation first and so are built by hand.
template <class Widget> Widget *added(QWidget *pParent, QLayout *pLayout, const char *pszName)
{
    Widget *pWidget = named<Widget>(pParent, pszName);
    pLayout->addWidget(pWidget);
    return pWidget;
}

// A container without a border. A caller that wants one sets another shape afterwards, as
// buildPicturePage does for frmShadow.
QFrame *plainFrame(QWidget *pParent, QLayout *pLayout, const char *pszName)
{
    auto *pFrame = added<QFrame>(pParent, pLayout, pszName);
    pFrame->setFrameShape(QFrame::NoFrame);
    return pFrame;
}

// A vertical line between groups of a row. Most callers drop the result; line3 and line7 are kept
// as members.
QFrame *separator(QWidget *pParent, QLayout *pLayout, const char *pszName)
{
    auto *pLine = added<QFrame>(pParent, pLayout, pszName);
    pLine->setFrameShape(QFrame::VLine);
    pLine->setFrameShadow(QFrame::Plain);
    return pLine;
}

// Tool buttons carry no text: their icon comes from the skin.
QToolButton *toolButton(QWidget *pParent, QLayout *pLayout, const char *pszName, bool bCheckable = true)
{
    auto *pButton = added<QToolButton>(pParent, pLayout, pszName);
    pButton->setCheckable(bCheckable);
    // Clicking a tool must not take the keyboard focus from the widget that has it. Checkable
    // buttons are not made exclusive here, so unchecking the previous one is left to whoever
    // handles the clicks.
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

QLabel *textLabel(QWidget *pParent, QLayout *pLayout, const char *pszName)
{
    return added<QLabel>(pParent, pLayout, pszName);
}

// Takes up the spare room at this point of the row: what was added before stays at the start, what
// is added after moves to the far end.
void stretch(QBoxLayout *pLayout)
{
    pLayout->addStretch(1);
}

// Pages are numbered in the order they are added, and the first one added to a stack is the one
// shown at the start.
QWidget *page(QStackedWidget *pStack, const char *pszName)
{
    QWidget *pPage = named<QWidget>(pStack, pszName);
    pStack->addWidget(pPage);
    return pPage;
}

} // namespace

// Call once per toolbar, because it installs layouts. The frames come first, as the build
// functions use frmEditBtn and frmArug as parents.
void GwColorForm::setupUi(QFrame *pToolbar, const AnnotationRules::Variant &variant)
{
    pToolbar->resize(variant.bVertical ? QSize(914, 420) : QSize(921, 93));
    auto *pOuter = plainLayout<QVBoxLayout>(pToolbar, "verticalLayout");
    frmEdit = plainFrame(pToolbar, pOuter, "frmEdit");
    auto *pEditLayout = plainLayout<QVBoxLayout>(frmEdit, "verticalLayout_4");
    frmEditBtn = plainFrame(frmEdit, pEditLayout, "frmEditBtn");
    frmArug = added<QStackedWidget>(frmEdit, pEditLayout, "frmArug");
    buildToolRow(variant);
    buildToolOptions(variant);
    buildNoEditPage();
    buildZoomPage();
    buildPicturePage(variant);
    // The whiteboard page shifts the numbers of the pages after it: pageFocus is 5 in the stack
    // with a whiteboard and 4 without. Select pages by pointer, not by a fixed number.
    if (variant.bWhiteboard)
        buildWhiteboardPage();
    buildFocusPage();
    // The hint sits below the option pages and exists in the taller arrangement alone, so code
    // using labInfo has to test it for null.
    if (variant.bVertical) {
        labInfo = textLabel(frmEdit, pEditLayout, "labInfo");
        labInfo->setWordWrap(true);
    }
    retranslateUi();
}

void GwColorForm::buildToolRow(const AnnotationRules::Variant &variant)
{
    auto *pRow = plainLayout<QHBoxLayout>(frmEditBtn, "horizontalLayout");
    btnRect = toolButton(frmEditBtn, pRow, "btnRect");
    btnMoreShape = toolButton(frmEditBtn, pRow, "btnMoreShape");
    // The main part of the button still acts as a tool click; only the arrow beside it opens the
    // menu.
    btnMoreShape->setPopupMode(QToolButton::MenuButtonPopup);
    btnText = toolButton(frmEditBtn, pRow, "btnText");
    btnBlur = toolButton(frmEditBtn, pRow, "btnBlur");
    // The number button gets a frame of its own, so its direct parent is frmNumber and not the
    // row.
    frmNumber = plainFrame(frmEditBtn, pRow, "frmNumber");
    btnNumber = toolButton(frmNumber, plainLayout<QHBoxLayout>(frmNumber, "horizontalLayout_2"), "btnNumber");
    btnPicture = toolButton(frmEditBtn, pRow, "btnPicture");
    // Tied to the same flag as the whiteboard page; button and page have to appear or be missing
    // together.
    if (variant.bWhiteboard) {
        btnWhiteboard = toolButton(frmEditBtn, pRow, "btnWhiteboard");
        // Overrides the NoFocus set by toolButton: this button can take the focus by click and by
        // Tab.
        btnWhiteboard->setFocusPolicy(Qt::StrongFocus);
    }
    line7 = separator(frmEditBtn, pRow, "line7");
    btnZoom = toolButton(frmEditBtn, pRow, "btnZoom");
    btnFocus = toolButton(frmEditBtn, pRow, "btnFocus");
    // Everything from line3 on is pushed to the right end of the row.
    stretch(pRow);
    line3 = separator(frmEditBtn, pRow, "line3");
    btnErase = toolButton(frmEditBtn, pRow, "btnErase");
    // From here on the buttons are single actions that hold no state, so they are not checkable.
    // The eraser before them is a mode and stays checkable.
    btnUndo = toolButton(frmEditBtn, pRow, "btnUndo", false);
    btnRedo = toolButton(frmEditBtn, pRow, "btnRedo", false);
    btnDel = toolButton(frmEditBtn, pRow, "btnDel", false);
    btnClear = toolButton(frmEditBtn, pRow, "btnClear", false);
    btnQuitEdit = toolButton(frmEditBtn, pRow, "btnQuitEdit", false);
}

void GwColorForm::buildToolOptions(const AnnotationRules::Variant &variant)
{
    pageArug = page(frmArug, "pageArug");
    // The cast is needed because the two branches yield unrelated pointer types; with one of them
    // turned into QBoxLayout the other converts by itself. The taller arrangement stacks its
    // groups, the flat one puts them side by side.
    QBoxLayout *pPage = variant.bVertical ? static_cast<QBoxLayout *>(plainLayout<QVBoxLayout>(pageArug, "verticalLayout_2"))
                                          : plainLayout<QHBoxLayout>(pageArug, "horizontalLayout_3");
    frmEditSwitch = plainFrame(pageArug, pPage, "frmEditSwitch");
    auto *pSwitchRow = plainLayout<QHBoxLayout>(frmEditSwitch, "horizontalLayout_5");
    QFrame *pSwitch = plainFrame(frmEditSwitch, pSwitchRow, "frmEditSwitch1");
    auto *pSwitchLayout = plainLayout<QHBoxLayout>(pSwitch, "horizontalLayout_6");
    btnAddItem = toolButton(pSwitch, pSwitchLayout, "btnAddItem");
    btnEditItem = toolButton(pSwitch, pSwitchLayout, "btnEditItem");
    if (variant.bVertical)
        stretch(pSwitchRow);

    // Where the size and colour groups go. In the flat arrangement that is the page itself, next
    // to the Add/Edit switch; in the taller one it is an extra frame forming a second row below
    // the switch. The code after this uses just these two variables and need not know which.
    QWidget *pBrushHost = pageArug;
    QBoxLayout *pBrushLayout = pPage;
    if (variant.bVertical) {
        QFrame *pBrush = plainFrame(pageArug, pPage, "frmEditBrush");
        pBrushLayout = plainLayout<QHBoxLayout>(pBrush, "horizontalLayout_3");
        pBrushHost = pBrush;
    }
    swSizeType = plainFrame(pBrushHost, pBrushLayout, "swSizeType");
    auto *pSize = plainLayout<QHBoxLayout>(swSizeType, "horizontalLayout_7");
    // Created here but placed later, since its position depends on the arrangement. Numbering
    // starts at 1, and without wrapping the box stops at either end instead of jumping to the
    // other.
    sbFromNumber = named<QSpinBox>(swSizeType, "sbFromNumber");
    sbFromNumber->setRange(1, variant.nNumberMax);
    sbFromNumber->setWrapping(false);
    lineNumber = named<QFrame>(swSizeType, "lineNumber");
    lineNumber->setFrameShape(QFrame::VLine);
    // Flat order: start number, line, size label, four presets, size box. The taller arrangement
    // puts the line and the start number after the size box instead. Exactly one of the two
    // branches runs, so each widget is placed once.
    if (!variant.bVertical) {
        pSize->addWidget(sbFromNumber);
        pSize->addWidget(lineNumber);
    }
    label_7 = textLabel(swSizeType, pSize, "label_7");
    label_7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnSlim = toolButton(swSizeType, pSize, "btnSlim");
    btnMid = toolButton(swSizeType, pSize, "btnMid");
    btnThick = toolButton(swSizeType, pSize, "btnThick");
    btnLarge = toolButton(swSizeType, pSize, "btnLarge");
    sbSizeEdit = added<QSpinBox>(swSizeType, pSize, "sbSizeEdit");
    if (variant.bVertical) {
        pSize->addWidget(lineNumber);
        pSize->addWidget(sbFromNumber);
        stretch(pSize);
    }

    // Colour options and blur options share one place, and the colour page is shown first. The
    // size group stands outside this stack and so does not change with it.
    swBrushType = added<QStackedWidget>(pBrushHost, pBrushLayout, "swBrushType");
    pageColor = page(swBrushType, "pageColor");
    auto *pColor = plainLayout<QHBoxLayout>(pageColor, "horizontalLayout_8");
    frmForNumber = plainFrame(pageColor, pColor, "frmForNumber");
    auto *pForNumber = plainLayout<QHBoxLayout>(frmForNumber, "horizontalLayout_9");
    label_8 = textLabel(frmForNumber, pForNumber, "label_8");
    lblColor = textLabel(frmForNumber, pForNumber, "lblColor");
    lblColor->setFixedSize(18, 18);
    btnFontColor = toolButton(frmForNumber, pForNumber, "btnFontColor");
    btnBackgroundColor = toolButton(frmForNumber, pForNumber, "btnBackgroundColor");
    swColor = plainFrame(pageColor, pColor, "swColor");
    // Left empty, without a layout or buttons; the preset colour buttons are not made here.
    frmPersetColor = plainFrame(swColor, plainLayout<QHBoxLayout>(swColor, "horizontalLayout_10"), "frmPersetColor");
    btnCustomColor = toolButton(pageColor, pColor, "btnCustomColor", false);
    btnPersetColor = toolButton(pageColor, pColor, "btnPersetColor", false);
    stretch(pColor);

    pageBlur = page(swBrushType, "pageBlur");
    auto *pBlurPage = plainLayout<QHBoxLayout>(pageBlur, "horizontalLayout_11");
    QFrame *pBlurBg = plainFrame(pageBlur, pBlurPage, "frmBlurBg");
    auto *pBlur = plainLayout<QHBoxLayout>(pBlurBg, "horizontalLayout_12");
    btnBoxSelect = toolButton(pBlurBg, pBlur, "btnBoxSelect");
    // Built directly because the constructor takes the orientation before the parent, which
    // added() cannot pass. It therefore needs its name and its place in the layout set by hand.
    sliderBlur = new YkSlider(Qt::Horizontal, pBlurBg);
    sliderBlur->setObjectName("sliderBlur");
    sliderBlur->setRange(1, variant.nBlurMax);
    sliderBlur->setValue(2);
    pBlur->addWidget(sliderBlur);
    stretch(pBlur);
    if (variant.bVertical)
        stretch(pBrushLayout);
}

void GwColorForm::buildNoEditPage()
{
    pageNoEdit = page(frmArug, "pageNoEdit");
    auto *pPage = plainLayout<QHBoxLayout>(pageNoEdit, "horizontalLayout_13");
    QFrame *pFrame = plainFrame(pageNoEdit, pPage, "frmNoEdit");
    // A page with nothing but the hint to pick a tool.
    label_6 = textLabel(pFrame, plainLayout<QHBoxLayout>(pFrame, "horizontalLayout_14"), "label_6");
}

void GwColorForm::buildZoomPage()
{
    pageZoom = page(frmArug, "pageZoom");
    auto *pPage = plainLayout<QHBoxLayout>(pageZoom, "horizontalLayout_15");
    QFrame *pZoom = plainFrame(pageZoom, pPage, "frmZoom");
    pZoom->setFrameShadow(QFrame::Raised);
    auto *pRow = plainLayout<QHBoxLayout>(pZoom, "horizontalLayout_16");
    label_10 = textLabel(pZoom, pRow, "label_10");
    // No entries are added here; the list has to be filled before it offers a choice.
    cmbMagnify = added<NoWheelCombobox>(pZoom, pRow, "cmbMagnify");
    separator(pZoom, pRow, "line4");
    label_13 = textLabel(pZoom, pRow, "label_13");
    btnZoomSize1 = toolButton(pZoom, pRow, "btnZoomSize1");
    btnZoomSize2 = toolButton(pZoom, pRow, "btnZoomSize2");
    btnZoomSize3 = toolButton(pZoom, pRow, "btnZoomSize3");
    separator(pZoom, pRow, "line2");
    label_14 = textLabel(pZoom, pRow, "label_14");
    btnZoomCircle = toolButton(pZoom, pRow, "btnZoomCircle");
    btnZoomRect = toolButton(pZoom, pRow, "btnZoomRect");
    separator(pZoom, pRow, "line1");
    label_9 = textLabel(pZoom, pRow, "label_9");
    btnBorderLine = toolButton(pZoom, pRow, "btnBorderLine");
    btnBorderMagnify = toolButton(pZoom, pRow, "btnBorderMagnify");
    stretch(pRow);
}

void GwColorForm::buildPicturePage(const AnnotationRules::Variant &variant)
{
    pagePicture = page(frmArug, "pagePicture");
    QBoxLayout *pPage = variant.bVertical ? static_cast<QBoxLayout *>(plainLayout<QVBoxLayout>(pagePicture, "verticalLayout_3"))
                                          : plainLayout<QHBoxLayout>(pagePicture, "horizontalLayout_17");
    // This page has its own Add/Edit pair, separate from the one on pageArug. The two pairs share
    // no state here, so a change of mode has to be shown on the pair of the visible page.
    QFrame *pSwitch2 = plainFrame(pagePicture, pPage, "frmEditSwitch2");
    auto *pSwitchRow = plainLayout<QHBoxLayout>(pSwitch2, "horizontalLayout_18");
    QFrame *pSwitch = plainFrame(pSwitch2, pSwitchRow, "frmEditSwitch21");
    auto *pSwitchLayout = plainLayout<QHBoxLayout>(pSwitch, "horizontalLayout_19");
    btnAddItem2 = toolButton(pSwitch, pSwitchLayout, "btnAddItem2");
    btnEditItem2 = toolButton(pSwitch, pSwitchLayout, "btnEditItem2");
    if (variant.bVertical)
        stretch(pSwitchRow);
    // Three steps of the image tool share this place: choosing a picture, the notice that one is
    // chosen, and the options of a placed picture. The first is shown at the start.
    swPictureEdit = added<QStackedWidget>(pagePicture, pPage, "swPictureEdit");

    pagePictureSelect = page(swPictureEdit, "pagePictureSelect");
    auto *pSelect = plainLayout<QHBoxLayout>(pagePictureSelect, "horizontalLayout_20");
    btnSelectPicture = added<QPushButton>(pagePictureSelect, pSelect, "btnSelectPicture");
    btnSelectPicture->setFocusPolicy(Qt::NoFocus);
    stretch(pSelect);
    frmEmoji = plainFrame(pagePictureSelect, pSelect, "frmEmoji");
    auto *pEmoji = plainLayout<QHBoxLayout>(frmEmoji, "horizontalLayout_21");
    btnEmoji1 = toolButton(frmEmoji, pEmoji, "btnEmoji1");
    btnEmoji2 = toolButton(frmEmoji, pEmoji, "btnEmoji2");
    btnEmoji3 = toolButton(frmEmoji, pEmoji, "btnEmoji3");
    // The property tells the three buttons apart, so one handler can read it from the clicked
    // button instead of comparing pointers.
    btnEmoji1->setProperty("GroupName", "emoji1");
    btnEmoji2->setProperty("GroupName", "emoji2");
    btnEmoji3->setProperty("GroupName", "emoji3");

    pagePictureSelected = page(swPictureEdit, "pagePictureSelected");
    labReSelect = textLabel(pagePictureSelected, plainLayout<QHBoxLayout>(pagePictureSelected, "horizontalLayout_22"),
        "labReSelect");
    labReSelect->setWordWrap(true);
    labReSelect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Set outright so that the text is always read as markup and its anchor works as a link. A
    // click on it makes the label emit linkActivated with "reselect", the href set in
    // retranslateUi.
    labReSelect->setTextFormat(Qt::RichText);

    pagePictureEdit = page(swPictureEdit, "pagePictureEdit");
    auto *pEdit = plainLayout<QHBoxLayout>(pagePictureEdit, "horizontalLayout_23");
    labPicName = textLabel(pagePictureEdit, pEdit, "labPicName");
    labPicName->setMinimumWidth(120);
    stretch(pEdit);
    QFrame *pOpacity = plainFrame(pagePictureEdit, pEdit, "frmOpacity");
    // Not made with plainLayout, as it needs 9 pixels at the left to stand apart from the group
    // before it. Its spacing stays the style's default.
    auto *pOpacityRow = new QHBoxLayout(pOpacity);
    pOpacityRow->setContentsMargins(9, 0, 0, 0);
    label_12 = textLabel(pOpacity, pOpacityRow, "label_12");
    spTransparency = added<QSpinBox>(pOpacity, pOpacityRow, "spTransparency");
    spTransparency->setSuffix("%");
    // The range has to come before the value: a spin box starts with 0 to 99, so setting 100 first
    // would be cut to 99.
    spTransparency->setRange(0, 100);
    spTransparency->setValue(100);
    QFrame *pShadow = plainFrame(pagePictureEdit, pEdit, "frmShadow");
    pShadow->setFrameShape(QFrame::StyledPanel);
    pShadow->setFrameShadow(QFrame::Raised);
    auto *pShadowRow = new QHBoxLayout(pShadow);
    pShadowRow->setContentsMargins(9, 0, 0, 0);
    label_15 = textLabel(pShadow, pShadowRow, "label_15");
    btnShadow = added<QPushButton>(pShadow, pShadowRow, "btnShadow");
    btnShadow->setFocusPolicy(Qt::NoFocus);
}

void GwColorForm::buildWhiteboardPage()
{
    pageWhiteboard = page(frmArug, "pageWhiteboard");
    auto *pPage = plainLayout<QHBoxLayout>(pageWhiteboard, "horizontalLayout_24");
    QFrame *pFrame = plainFrame(pageWhiteboard, pPage, "frmWhiteboard");
    auto *pRow = plainLayout<QHBoxLayout>(pFrame, "horizontalLayout_25");
    // Made in this function alone, so label and cmbWhiteboard exist only with a whiteboard
    // variant.
    label = added<QLabel>(pFrame, pRow, "label");
    cmbWhiteboard = added<NoWheelCombobox>(pFrame, pRow, "cmbWhiteboard");
    stretch(pRow);
}

void GwColorForm::buildFocusPage()
{
    pageFocus = page(frmArug, "pageFocus");
    auto *pPage = plainLayout<QHBoxLayout>(pageFocus, "horizontalLayout_26");
    QFrame *pFrame = plainFrame(pageFocus, pPage, "frame");
    auto *pRow = plainLayout<QHBoxLayout>(pFrame, "horizontalLayout_27");
    label_11 = textLabel(pFrame, pRow, "label_11");
    sliderFocus = new YkSlider(Qt::Horizontal, pFrame);
    sliderFocus->setObjectName("sliderFocus");
    // The slider starts at its lowest value, 160.
    sliderFocus->setRange(160, 640);
    sliderFocus->setValue(160);
    pRow->addWidget(sliderFocus);
    stretch(pRow);
}

// Sets the visible texts and tooltips apart from building, and creates nothing. A further call
// also puts labPicName back to its placeholder, losing a picture name shown there.
void GwColorForm::retranslateUi()
{
    // The macro only marks each literal for the translation tools and leaves it unchanged; the
    // lookup happens in the loop below. The table is rebuilt on each call so that it holds the
    // current button pointers, and must therefore not become static.
    const struct
    {
        QToolButton *pButton;
        const char *pszTip;
    } tips[] = {{btnRect, QT_TRANSLATE_NOOP("GwColor", "Rectangle")}, {btnText, QT_TRANSLATE_NOOP("GwColor", "Text")},
        {btnBlur, QT_TRANSLATE_NOOP("GwColor", "Blur")}, {btnNumber, QT_TRANSLATE_NOOP("GwColor", "Callout")},
        {btnPicture, QT_TRANSLATE_NOOP("GwColor", "Image")},
        {btnWhiteboard, QT_TRANSLATE_NOOP("GwColor", "Whiteboard")},
        {btnZoom, QT_TRANSLATE_NOOP("GwColor", "Magnifier")}, {btnFocus, QT_TRANSLATE_NOOP("GwColor", "Focus")},
        {btnErase, QT_TRANSLATE_NOOP("GwColor", "Eraser")}, {btnUndo, QT_TRANSLATE_NOOP("GwColor", "Undo")},
        {btnRedo, QT_TRANSLATE_NOOP("GwColor", "Redo")}, {btnClear, QT_TRANSLATE_NOOP("GwColor", "Clear")},
        {btnQuitEdit, QT_TRANSLATE_NOOP("GwColor", "Exit")}, {btnSlim, QT_TRANSLATE_NOOP("GwColor", "Slim")},
        {btnMid, QT_TRANSLATE_NOOP("GwColor", "Middle")}, {btnThick, QT_TRANSLATE_NOOP("GwColor", "Thick")},
        {btnLarge, QT_TRANSLATE_NOOP("GwColor", "Large")}, {btnCustomColor, QT_TRANSLATE_NOOP("GwColor", "Custom")},
        {btnPersetColor, QT_TRANSLATE_NOOP("GwColor", "Preset")},
        {btnZoomSize1, QT_TRANSLATE_NOOP("GwColor", "Small")}, {btnZoomSize2, QT_TRANSLATE_NOOP("GwColor", "Medium")},
        {btnZoomSize3, QT_TRANSLATE_NOOP("GwColor", "Large")},
        {btnBorderMagnify, QT_TRANSLATE_NOOP("GwColor", "Convex")},
        {btnBorderLine, QT_TRANSLATE_NOOP("GwColor", "Flat")}, {btnZoomCircle, QT_TRANSLATE_NOOP("GwColor", "Circle")},
        {btnZoomRect, QT_TRANSLATE_NOOP("GwColor", "Rectangle")}};
    // btnWhiteboard is not built in every variant, so the test relies on its pointer being null
    // then. The buttons used after the loop are built in all variants and are not tested.
    for (const auto &tip : tips) {
        if (tip.pButton)
            tip.pButton->setToolTip(tr(tip.pszTip));
    }
    btnAddItem->setText(tr("Add"));
    btnEditItem->setText(tr("Edit"));
    btnAddItem2->setText(tr("Add"));
    btnEditItem2->setText(tr("Edit"));
    label_7->setText(tr("Size:"));
    label_8->setText(tr("Color:"));
    label_6->setText(tr("Select a tool to start to draw!"));
    label_10->setText(tr("Times:"));
    label_13->setText(tr("Size:"));
    label_14->setText(tr("Shape:"));
    label_9->setText(tr("Pattern:"));
    btnSelectPicture->setText(tr("Add Image"));
    // The link markup is joined on outside the translated strings, so a translation cannot alter
    // the "reselect" target. The result ends in: add it. <a href='reselect'>Reselect</a>
    labReSelect->setText(tr("Image selected, please click in the recording frame to add it.")
        + " <a href='reselect'>" + tr("Reselect") + "</a>");
    labPicName->setText(tr("Please add an image"));
    label_12->setText(tr("Opacity:"));
    label_15->setText(tr("Shadow:"));
    label_11->setText(tr("Size:"));
    if (label)
        label->setText(tr("Display area:"));
    if (labInfo)
        labInfo->setText(tr("When drawing,the recorded webcam screen will be displayed in 1:1. You can drag the "
                            "screen edge to adjust display area."));
}
