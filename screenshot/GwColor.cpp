/*
 * Turns clicks on a row of tool buttons into startCanvs and stopCanvs signals and keeps the state
 * their receiver reads back: shape, colour, sizes and picture path. The current tool lives in
 * m_nShape, 0 meaning none, and the check marks of the button group are kept in step with it by
 * hand. A new colour or size sends startCanvs again for the current tool, so the receiver can read
 * the new values. In the other direction, setUndoRedoEnabled and setSelectedShape switch the edit
 * buttons on and off.
 */
#include "screenshot/GwColor.h"

#include "engine/EngineTypes.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
const QColor kIconInk(0x8a, 0x8f, 0x98);

// The tools offered, left to right.
struct ToolEntry
{
    int nShape;
    const char *pszName;
    const char *pszTip;
};
// The shape number doubles as the button's id in the group, so each may appear only once. The
// translation context has to be the class name, because the constructor looks the texts up with
// the class's tr.
const ToolEntry kTools[] = {
    {CanvasShape_Rectangle, "btnRect", QT_TRANSLATE_NOOP("GwColor", "Rectangle")},
    {CanvasShape_Ellipse, "btnEllipse", QT_TRANSLATE_NOOP("GwColor", "Ellipse")},
    {CanvasShape_Arrow, "btnArrow", QT_TRANSLATE_NOOP("GwColor", "Arrow")},
    {CanvasShape_Line, "btnLine", QT_TRANSLATE_NOOP("GwColor", "Line")},
    {CanvasShape_Pencil, "btnPencil", QT_TRANSLATE_NOOP("GwColor", "Pencil")},
    {CanvasShape_Airbrush, "btnMarker", QT_TRANSLATE_NOOP("GwColor", "Highlighter")},
    {CanvasShape_Number, "btnNumber", QT_TRANSLATE_NOOP("GwColor", "Number")},
    {CanvasShape_Text, "btnText", QT_TRANSLATE_NOOP("GwColor", "Text")},
    {CanvasShape_Eraser, "btnEraser", QT_TRANSLATE_NOOP("GwColor", "Eraser")},
    {CanvasShape_Blur, "btnBlur", QT_TRANSLATE_NOOP("GwColor", "Blur")},
    {CanvasShape_Image, "btnImage", QT_TRANSLATE_NOOP("GwColor", "Picture")},
};

const QRgb kColors[] = {0xFFE53935, 0xFFFB8C00, 0xFFFDD835, 0xFF43A047, 0xFF1E88E5, 0xFF8E24AA, 0xFFFFFFFF,
    0xFF212121};

// Pen sizes and the matching text sizes of the three size choices.
const int kPenSizes[] = {2, 4, 8};
const int kFontSizes[] = {16, 24, 36};

// A small line drawing of a tool, in one neutral ink for both skins.
QIcon drawnIcon(int nShape)
{
    // Drawn at 40 pixels but shown at 20, which leaves detail for high-density screens. An unknown
    // shape yields a transparent icon.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kIconInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QFont font = painter.font();
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    const QRect box(8, 8, 24, 24);
    switch (nShape) {
    case CanvasShape_Rectangle: painter.drawRect(box.adjusted(0, 4, 0, -4)); break;
    case CanvasShape_Ellipse: painter.drawEllipse(box.adjusted(0, 4, 0, -4)); break;
    case CanvasShape_Arrow:
        painter.drawLine(9, 31, 30, 10);
        painter.drawPolyline(QPolygon({QPoint(18, 10), QPoint(30, 10), QPoint(30, 22)}));
        break;
    case CanvasShape_Line: painter.drawLine(9, 31, 31, 9); break;
    case CanvasShape_Pencil: {
        QPainterPath path(QPointF(7, 28));
        path.cubicTo(14, 8, 20, 36, 33, 12);
        painter.drawPath(path);
        break;
    }
    case CanvasShape_Airbrush:
        painter.setPen(QPen(kIconInk, 7, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(8, 20, 32, 20);
        break;
    case CanvasShape_Number:
        painter.drawEllipse(box);
        font.setPixelSize(16);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, "1");
        break;
    case CanvasShape_Text: painter.drawText(box, Qt::AlignCenter, "T"); break;
    case CanvasShape_Eraser: painter.drawRoundedRect(box.adjusted(2, 6, -2, -6), 3, 3); break;
    case CanvasShape_Blur:
        // A 3 by 3 checkerboard of 8-pixel squares: those with an even i + j are filled, five of
        // the nine.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if ((i + j) % 2 == 0)
                    painter.fillRect(8 + i * 8, 8 + j * 8, 8, 8, kIconInk);
        break;
    case CanvasShape_Image:
        painter.drawRect(box.adjusted(0, 3, 0, -3));
        painter.drawPolyline(QPolygon({QPoint(10, 27), QPoint(17, 19), QPoint(22, 24), QPoint(26, 20), QPoint(31, 27)}));
        break;
    default: break;
    }
    return QIcon(pixmap);
}

QIcon glyphIcon(const QString &strGlyph)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kIconInk);
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, strGlyph);
    return QIcon(pixmap);
}
} // namespace

GwColor::GwColor(QWidget *parent)
    : QFrame(parent)
    , m_pTools(new QButtonGroup(this))
{
    setObjectName("GwColor");
    // addButton appends to this layout, so it must exist before the first button, and the order of
    // the calls below is the order on screen.
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(6, 4, 6, 4);
    pLayout->setSpacing(2);
    // An exclusive group would not let its checked button be unchecked, and having no tool needs
    // just that; onToolClicked keeps the choice single instead.
    m_pTools->setExclusive(false);
    for (const ToolEntry &tool : kTools) {
        QToolButton *pButton = addButton(tool.pszName, tr(tool.pszTip), drawnIcon(tool.nShape), true);
        m_pTools->addButton(pButton, tool.nShape);
        // setBlurVisible relies on this pointer, so the blur entry has to stay in the table.
        if (tool.nShape == CanvasShape_Blur)
            m_pBtnBlur = pButton;
    }
    connect(m_pTools, &QButtonGroup::idClicked, this, &GwColor::onToolClicked);

    m_pBtnColor = addButton("btnColor", tr("Color"), QIcon(), false);
    m_pBtnColor->setPopupMode(QToolButton::InstantPopup);
    buildColorMenu();
    m_pCmbSize = new QComboBox(this);
    m_pCmbSize->setObjectName("cmbSize");
    m_pCmbSize->addItems({tr("Small"), tr("Medium"), tr("Large")});
    m_pCmbSize->setCurrentIndex(1);
    m_pCmbSize->setFocusPolicy(Qt::NoFocus);
    pLayout->addWidget(m_pCmbSize);

    m_pBtnUndo = addButton("btnUndo", tr("Undo"), glyphIcon(QString(QChar(0x21B6))), false);
    m_pBtnRedo = addButton("btnRedo", tr("Redo"), glyphIcon(QString(QChar(0x21B7))), false);
    m_pBtnDelete = addButton("btnDelete", tr("Delete"), glyphIcon(QString(QChar(0x2715))), false);
    m_pBtnClear = addButton("btnClear", tr("Clear"), glyphIcon(QString(QChar(0x2205))), false);
    m_pBtnFocus = addButton("btnFocus", tr("Spotlight"), glyphIcon(QString(QChar(0x25CE))), true);
    m_pBtnZoom = addButton("btnZoom", tr("Magnifier"), glyphIcon(QString(QChar(0x2295))), true);
    m_pBtnBoard = addButton("btnWhiteboard", tr("Whiteboard"), glyphIcon(QString(QChar(0x25A1))), true);
    pLayout->addStretch(1);
    m_pBtnQuit = addButton("btnQuit", tr("Exit"), QIcon(), false);
    m_pBtnQuit->setText(tr("Exit"));
    m_pBtnQuit->setToolButtonStyle(Qt::ToolButtonTextOnly);

    connect(m_pBtnUndo, &QToolButton::clicked, this, &GwColor::undo);
    connect(m_pBtnRedo, &QToolButton::clicked, this, &GwColor::redo);
    connect(m_pBtnDelete, &QToolButton::clicked, this, &GwColor::delShape);
    connect(m_pBtnClear, &QToolButton::clicked, this, &GwColor::clear);
    // These use toggled rather than clicked, so that closeFocus, closeZoom and onWhiteboard, which
    // change the check mark from code, are announced too.
    connect(m_pBtnFocus, &QToolButton::toggled, this, &GwColor::sgOpenFocus);
    connect(m_pBtnZoom, &QToolButton::toggled, this, &GwColor::sgOpenZoom);
    connect(m_pBtnBoard, &QToolButton::toggled, this, [this](bool bOn) { emit sgWhiteboardChange(bOn ? 1 : 0); });
    connect(m_pBtnQuit, &QToolButton::clicked, this, [this] {
        // Reset first, so a receiver of stopCanvs that asks for the shape already gets 0.
        resetTool();
        emit stopCanvs(true);
    });
    connect(m_pCmbSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_nShape != 0)
            emit startCanvs(m_nShape);
    });
    // Both calls touch buttons made above, Delete and Exit among them, so they come last.
    setUndoRedoEnabled(false, false, false);
    resetTool();
}

GwColor::~GwColor()
{
    // The menu is still alive here, since child objects are deleted later, in the base destructor.
    releasePopups();
}

QToolButton *GwColor::addButton(const QString &strName, const QString &strTip, const QIcon &icon, bool bCheckable)
{
    auto *pButton = new QToolButton(this);
    pButton->setObjectName(strName);
    pButton->setToolTip(strTip);
    pButton->setIcon(icon);
    pButton->setIconSize(QSize(20, 20));
    pButton->setCheckable(bCheckable);
    // A click leaves the keyboard focus where it was.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(true);
    layout()->addWidget(pButton);
    return pButton;
}

void GwColor::buildColorMenu()
{
    auto *pMenu = new QMenu(this);
    for (QRgb rgb : kColors) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor::fromRgba(rgb));
        QAction *pAction = pMenu->addAction(QIcon(swatch), QColor::fromRgba(rgb).name());
        // onColorChosen reads the colour back from this number; the action's text, such as
        // #e53935, is for display only.
        pAction->setData(QVariant::fromValue(uint(rgb)));
    }
    connect(pMenu, &QMenu::triggered, this, &GwColor::onColorChosen);
    m_pColorMenu = pMenu;
    m_pBtnColor->setMenu(pMenu);
    updateColorButton();
}

void GwColor::updateColorButton()
{
    QPixmap swatch(40, 40);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kIconInk, 2));
    painter.setBrush(m_color);
    painter.drawEllipse(QRect(8, 8, 24, 24));
    m_pBtnColor->setIcon(QIcon(swatch));
}

void GwColor::onColorChosen(QAction *pAction)
{
    setColor(QColor::fromRgba(pAction->data().toUInt()));
}

void GwColor::setColor(const QColor &color)
{
    m_color = color;
    updateColorButton();
    if (m_nShape != 0)
        emit startCanvs(m_nShape);
}

int GwColor::getPenSize() const
{
    // The bound covers an index of -1, a box with no selection, which then counts as Small.
    return kPenSizes[qBound(0, m_pCmbSize->currentIndex(), 2)];
}

int GwColor::getFontPixelSize() const
{
    return kFontSizes[qBound(0, m_pCmbSize->currentIndex(), 2)];
}

QColor GwColor::getNumberFontColor() const
{
    // qGray weighs the channels into 0 to 255. The default red E53935 comes to 115 and gets white
    // digits, the yellow FDD835 to 203 and gets black ones.
    return qGray(m_color.rgb()) > 160 ? QColor(Qt::black) : QColor(Qt::white);
}

QAbstractButton *GwColor::getQuitEditButton() const
{
    return m_pBtnQuit;
}

void GwColor::setBlurVisible(bool bVisible)
{
    m_pBtnBlur->setVisible(bVisible);
}

void GwColor::setFocusVisible(bool bVisible)
{
    m_pBtnFocus->setVisible(bVisible);
}

void GwColor::chooseTool(int nShape)
{
    // click acts like the user's own click, so choosing the current tool again puts it down. A
    // number without a button is ignored.
    if (QAbstractButton *pButton = m_pTools->button(nShape))
        pButton->click();
}

// The clicked button has already flipped its own check mark when this runs, so each path has to
// set the marks right.
void GwColor::onToolClicked(int nShape)
{
    if (nShape == m_nShape) {
        // A second click on the chosen tool puts it down.
        resetTool();
        emit stopCanvs(false);
        return;
    }
    // Cancelling the dialog only takes back the new check mark: m_nShape and the previous tool's
    // button stay, and no signal is sent.
    if (nShape == CanvasShape_Image && !choosePicture()) {
        m_pTools->button(nShape)->setChecked(false);
        return;
    }
    for (QAbstractButton *pButton : m_pTools->buttons())
        pButton->setChecked(m_pTools->id(pButton) == nShape);
    m_nShape = nShape;
    m_pBtnQuit->setEnabled(true);
    emit startCanvs(nShape);
}

bool GwColor::choosePicture()
{
    // The dialog runs its own event loop, so other code can run meanwhile and ask
    // isFileDialogClosed.
    m_bFileDialogClosed = false;
    const QString strPath = QFileDialog::getOpenFileName(this, tr("Choose a picture"), QString(),
        tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"), nullptr, QFileDialog::DontUseNativeDialog);
    m_bFileDialogClosed = true;
    // An empty path means cancelled; the earlier picture path is kept.
    if (strPath.isEmpty())
        return false;
    const bool bChanged = m_nShape == CanvasShape_Image && strPath != m_strPicturePath;
    m_strPicturePath = strPath;
    if (bChanged)
        emit sgChangeDrawPicture();
    return true;
}

// Sends no signal; the callers that have to stop the canvas emit stopCanvs themselves.
void GwColor::resetTool()
{
    for (QAbstractButton *pButton : m_pTools->buttons())
        pButton->setChecked(false);
    m_nShape = 0;
    m_pBtnQuit->setEnabled(false);
}

void GwColor::closeZoom()
{
    // toggled fires only on a change, so sgOpenZoom(false) goes out only if the magnifier was on.
    m_pBtnZoom->setChecked(false);
}

void GwColor::closeFocus()
{
    m_pBtnFocus->setChecked(false);
}

void GwColor::releasePopups()
{
    if (m_pColorMenu)
        m_pColorMenu->hide();
}

void GwColor::setUndoRedoEnabled(bool bUndo, bool bRedo, bool bHasContent)
{
    m_pBtnUndo->setEnabled(bUndo);
    m_pBtnRedo->setEnabled(bRedo);
    m_pBtnClear->setEnabled(bHasContent);
    // Without content there is no shape left to delete. A call with false, true, false keeps Redo
    // on while Clear and Delete go off and the selection is dropped.
    if (!bHasContent)
        setSelectedShape(nullptr);
}

void GwColor::setSelectedShape(CCanvasShapeObject *pShape)
{
    m_pSelected = pShape;
    m_pBtnDelete->setEnabled(pShape != nullptr);
}

void GwColor::onWhiteboard()
{
    m_pBtnBoard->setChecked(!m_pBtnBoard->isChecked());
}
