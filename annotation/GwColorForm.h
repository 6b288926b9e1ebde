/*
 * Holds the widgets of the drawing toolbar as public pointers, which GwColor wires, restyles and
 * shows through its m_pUi. The pointers start null and the tool option slots use them mostly
 * unchecked, so setupUi has to run before any of those slots. frmArug is the centre of the
 * arrangement: choosing a tool changes its page, and the slots then work on the widgets of that
 * page. The class declares no destructor, so destroying the form does not delete the widgets.
 */
#pragma once

#include "annotation/core/AnnotationRules.h"

class NoWheelCombobox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;
class YkSlider;

// The widgets of the drawing toolbar, built in code under fixed object names
// (the skins style them by name and give every tool button its icon).
// The variant decides the arrangement and the limits.
class GwColorForm
{
public:
    // A widget the variant leaves out keeps its null pointer, so code serving both variants tests
    // it first, as onWhiteboard does with pageWhiteboard.
    void setupUi(QFrame *pToolbar, const AnnotationRules::Variant &variant);
    void retranslateUi();

    QFrame *frmEdit = nullptr;
    QFrame *frmEditBtn = nullptr;
    QToolButton *btnRect = nullptr;
    QToolButton *btnMoreShape = nullptr;
    QToolButton *btnText = nullptr;
    QToolButton *btnBlur = nullptr;
    QFrame *frmNumber = nullptr;
    QToolButton *btnNumber = nullptr;
    QToolButton *btnPicture = nullptr;
    QToolButton *btnWhiteboard = nullptr; // null in the tall variant
    QFrame *line7 = nullptr;
    QToolButton *btnZoom = nullptr;
    QToolButton *btnFocus = nullptr;
    QFrame *line3 = nullptr;
    QToolButton *btnErase = nullptr;
    QToolButton *btnUndo = nullptr;
    QToolButton *btnRedo = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnClear = nullptr;
    QToolButton *btnQuitEdit = nullptr;

    // closeZoom puts pageNoEdit in front, so a slot that opens a page of its own has to call
    // closeZoom before it sets that page.
    QStackedWidget *frmArug = nullptr;
    // Tool options.
    QWidget *pageArug = nullptr;
    QFrame *frmEditSwitch = nullptr;
    QToolButton *btnAddItem = nullptr;
    QToolButton *btnEditItem = nullptr;
    QFrame *swSizeType = nullptr;
    QSpinBox *sbFromNumber = nullptr;
    QFrame *lineNumber = nullptr;
    QLabel *label_7 = nullptr;
    QToolButton *btnSlim = nullptr;
    QToolButton *btnMid = nullptr;
    QToolButton *btnThick = nullptr;
    QToolButton *btnLarge = nullptr;
    QSpinBox *sbSizeEdit = nullptr;
    QStackedWidget *swBrushType = nullptr;
    QWidget *pageColor = nullptr;
    QFrame *frmForNumber = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *lblColor = nullptr;
    QToolButton *btnFontColor = nullptr;
    // Its hidden state is read as a mode: while it is hidden a chosen colour becomes m_clrDraw,
    // otherwise it goes to the number tool's font or background colour.
    QToolButton *btnBackgroundColor = nullptr;
    QFrame *swColor = nullptr;
    // Filled at run time by initPresetColors, which casts a layout it finds here to QBoxLayout, so
    // one made in advance has to be of that kind.
    QFrame *frmPersetColor = nullptr;
    QToolButton *btnCustomColor = nullptr;
    QToolButton *btnPersetColor = nullptr;
    QWidget *pageBlur = nullptr;
    QToolButton *btnBoxSelect = nullptr;
    YkSlider *sliderBlur = nullptr;
    // No tool.
    QWidget *pageNoEdit = nullptr;
    QLabel *label_6 = nullptr;
    // Magnifier.
    QWidget *pageZoom = nullptr;
    QLabel *label_10 = nullptr;
    NoWheelCombobox *cmbMagnify = nullptr;
    QLabel *label_13 = nullptr;
    // The numbering runs against the size values: btnZoomSize1 stands for 2, btnZoomSize2 for 1
    // and btnZoomSize3 for 0.
    QToolButton *btnZoomSize1 = nullptr;
    QToolButton *btnZoomSize2 = nullptr;
    QToolButton *btnZoomSize3 = nullptr;
    QLabel *label_14 = nullptr;
    QToolButton *btnZoomCircle = nullptr;
    QToolButton *btnZoomRect = nullptr;
    QLabel *label_9 = nullptr;
    QToolButton *btnBorderLine = nullptr;
    QToolButton *btnBorderMagnify = nullptr;
    // Picture.
    QWidget *pagePicture = nullptr;
    QToolButton *btnAddItem2 = nullptr;
    QToolButton *btnEditItem2 = nullptr;
    QStackedWidget *swPictureEdit = nullptr;
    QWidget *pagePictureSelect = nullptr;
    QPushButton *btnSelectPicture = nullptr;
    QFrame *frmEmoji = nullptr;
    // The GroupName property of a sticker button tells onChooseEmoji which group the picker opens
    // with.
    QToolButton *btnEmoji1 = nullptr;
    QToolButton *btnEmoji2 = nullptr;
    QToolButton *btnEmoji3 = nullptr;
    QWidget *pagePictureSelected = nullptr;
    QLabel *labReSelect = nullptr;
    QWidget *pagePictureEdit = nullptr;
    QLabel *labPicName = nullptr;
    QLabel *label_12 = nullptr;
    QSpinBox *spTransparency = nullptr;
    QLabel *label_15 = nullptr;
    QPushButton *btnShadow = nullptr;
    // Whiteboard (wide variant only).
    QWidget *pageWhiteboard = nullptr;
    QLabel *label = nullptr;
    NoWheelCombobox *cmbWhiteboard = nullptr;
    // Spotlight.
    QWidget *pageFocus = nullptr;
    QLabel *label_11 = nullptr;
    YkSlider *sliderFocus = nullptr;
    // The note under the options (tall variant only).
    QLabel *labInfo = nullptr;

private:
    void buildToolRow(const AnnotationRules::Variant &variant);
    void buildToolOptions(const AnnotationRules::Variant &variant);
    void buildNoEditPage();
    void buildZoomPage();
    void buildPicturePage(const AnnotationRules::Variant &variant);
    void buildWhiteboardPage();
    void buildFocusPage();
};
