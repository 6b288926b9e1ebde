/*
 * Builds the widget tree of the watermark dialog: a top bar, one tab for picture and one for text
 * watermarks, and a bottom row of buttons. For each tab setupUi calls buildPage, adds the rows
 * special to that tab, then calls addPlacement, so the shared placement controls end up beneath
 * them. Both helpers collect their widgets in a Page, which is finally copied into the form's
 * members. No signals are connected and no watermark data is loaded here.
 */
#include "watermark/WatermarkManageForm.h"

#include "Framework/YkResourceMgr.h"

#include "watermark/WMCustomListWidget.h"
#include "watermark/WatermarkEditorFrame.h"

#include "uikit/PicClrFrm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Texts are looked up under DlgWatermarkManage, so a translation filed under another context is
// not found.
QString tr(const char *text)
{
    return QCoreApplication::translate("DlgWatermarkManage", text);
}

// The parent owns the new widget. With a null parent nobody does until a tab widget or scroll area
// takes it in, as setupUi and buildPage arrange.
template <typename T>
T *named(QWidget *pParent, const QString &strName)
{
    auto *pWidget = new T(pParent);
    pWidget->setObjectName(strName);
    return pWidget;
}

QToolButton *toolButton(QWidget *pParent, const QString &strName, const QString &strText, bool bBeside = false)
{
    auto *pButton = named<QToolButton>(pParent, strName);
    pButton->setText(strText);
    if (bBeside)
        pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return pButton;
}

// The items are label 0, field 1 and stretch 2; setupUi relies on this order when it inserts a
// second field at 2.
QHBoxLayout *labelled(QWidget *pParent, const QString &strText, QWidget *pField)
{
    auto *pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(strText, pParent));
    pRow->addWidget(pField);
    pRow->addStretch();
    return pRow;
}

const char *const kCells[] = {"LT", "MT", "RT", "LM", "MM", "RM", "LB", "MB", "RB"};
} // namespace

// Creates the part common to both tabs and leaves the placement fields of the Page to
// addPlacement. The suffix is appended to the object names, so the list is "listWidget" on one tab
// and "listWidget2" on the other.
WatermarkManageForm::Page WatermarkManageForm::buildPage(QWidget *pPage, const QString &strSuffix)
{
    Page page;
    auto *pLayout = new QHBoxLayout(pPage);
    auto *pLeft = new QVBoxLayout;
    page.list = named<WMCustomListWidget>(pPage, "listWidget" + strSuffix);
    page.list->setListViewItemSize(QSize(170, 30));
    // Rows are laid out at the display zoom; the list holds them whole.
    page.list->setFixedWidth(int(176 * YkResourceMgr::getZoomDPI()) + 4);
    pLeft->addWidget(page.list);
    auto *pButtons = new QHBoxLayout;
    page.add = toolButton(pPage, "btnAdd" + strSuffix, tr("New"), true);
    page.remove = toolButton(pPage, "btnDelete" + strSuffix, tr("Delete"), true);
    // A click on Delete leaves the keyboard focus where it was.
    page.remove->setFocusPolicy(Qt::NoFocus);
    pButtons->addWidget(page.add);
    pButtons->addWidget(page.remove);
    pLeft->addLayout(pButtons);
    pLayout->addLayout(pLeft);
    page.right = new QWidget(pPage);
    auto *pRight = new QVBoxLayout(page.right);
    pRight->setContentsMargins(0, 0, 0, 0);
    page.scroll = named<QScrollArea>(page.right, "scrollArea" + strSuffix);
    page.scroll->setMinimumHeight(140);
    page.scroll->setAlignment(Qt::AlignCenter);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    page.show = named<WatermarkEditorFrame>(nullptr, "frmShow" + strSuffix);
    page.scroll->setWidget(page.show);
    // Stretch 1 lets the canvas take the spare height, while the rows added below keep theirs.
    pRight->addWidget(page.scroll, 1);
    pLayout->addWidget(page.right, 1);
    return page;
}

void WatermarkManageForm::addPlacement(Page &page, const QString &strSuffix)
{
    // The cast is unchecked: page must come from buildPage, which gives the right pane a
    // QVBoxLayout.
    auto *pRight = static_cast<QVBoxLayout *>(page.right->layout());
    auto *pRow = new QHBoxLayout;
    page.pos = named<QFrame>(page.right, "frmPosSet" + strSuffix);
    auto *pGrid = new QGridLayout(page.pos);
    pGrid->setSpacing(2);
    pGrid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        // Cell 5 is "btnRM" ("btnRM2" on the text tab) in row 5 / 3 = 1, column 5 % 3 = 2; grid
        // keeps the same index.
        auto *pCell = toolButton(page.pos, QString("btn%1%2").arg(kCells[i], strSuffix), QString());
        pCell->setCheckable(true);
        pGrid->addWidget(pCell, i / 3, i % 3);
        page.grid.append(pCell);
    }
    pRow->addWidget(page.pos);
    auto *pInfo = new QVBoxLayout;
    page.posInfo = named<QLabel>(page.right, "labPosInfo" + strSuffix);
    page.posInfo->setWordWrap(true);
    pInfo->addWidget(page.posInfo);
    page.preview = toolButton(page.right, "btnPreview" + strSuffix, tr("Customize Watermark"), true);
    pInfo->addWidget(page.preview);
    pRow->addLayout(pInfo, 1);
    pRight->addLayout(pRow);
    page.opacity = named<QSpinBox>(page.right, "spTransparency" + strSuffix);
    page.opacity->setSuffix("%");
    page.shadow = named<QPushButton>(page.right, "btnShadow" + strSuffix);
    page.shadow->setText(tr("None"));
    auto *pEffects = labelled(page.right, tr("Opacity:"), page.opacity);
    pEffects->addLayout(labelled(page.right, tr("Shadow:"), page.shadow));
    pRight->addLayout(pEffects);
}

void WatermarkManageForm::setupUi(QWidget *pClient)
{
    // A box layout already on the client is extended after what it holds; without one, a vertical
    // layout is created.
    auto *pLayout = qobject_cast<QBoxLayout *>(pClient->layout());
    if (!pLayout)
        pLayout = new QVBoxLayout(pClient);
    auto *pTop = new QHBoxLayout;
    btnUsePng = toolButton(pClient, "btnUsePng", tr("Picture Watermark"));
    btnUseText = toolButton(pClient, "btnUseText", tr("Text Watermark"));
    btnUsePng->setCheckable(true);
    btnUseText->setCheckable(true);
    btnClose = toolButton(pClient, "btnClose", QString());
    pTop->addWidget(btnUsePng);
    pTop->addWidget(btnUseText);
    pTop->addStretch();
    pTop->addWidget(btnClose);
    pLayout->addLayout(pTop);

    tabWidget = named<QTabWidget>(pClient, "tabWidget");
    // addTab takes ownership of both pages; picture is tab 0 and text is tab 1.
    tabPng = named<QWidget>(nullptr, "tabPng");
    tabText = named<QWidget>(nullptr, "tabText");
    tabWidget->addTab(tabPng, tr("Picture Watermark"));
    tabWidget->addTab(tabText, tr("Text Watermark"));
    pLayout->addWidget(tabWidget, 1);

    Page png = buildPage(tabPng, QString());
    auto *pPngRight = static_cast<QVBoxLayout *>(png.right->layout());
    auto *pPicRow = new QHBoxLayout;
    label = named<QLabel>(png.right, "label");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnPicBrowse = toolButton(png.right, "btnPicBrowse", tr("Change picture"));
    pPicRow->addWidget(label, 1);
    pPicRow->addWidget(btnPicBrowse);
    pPngRight->addLayout(pPicRow);
    addPlacement(png, QString());

    Page text = buildPage(tabText, "2");
    auto *pTextRight = static_cast<QVBoxLayout *>(text.right->layout());
    textEdit = named<QTextEdit>(text.right, "textEdit");
    // Pasted text loses its formatting, since the record holds one font and one colour for the
    // whole text.
    textEdit->setAcceptRichText(false);
    textEdit->setFixedHeight(56);
    pTextRight->addWidget(textEdit);
    cbFontName = named<QComboBox>(text.right, "cbFontName");
    cbFontSize = named<QComboBox>(text.right, "cbFontSize");
    auto *pFontRow = labelled(text.right, tr("Font:"), cbFontName);
    // Index 2 lies between the font name and the stretch, so the size box sits right beside the
    // name.
    pFontRow->insertWidget(2, cbFontSize);
    pTextRight->addLayout(pFontRow);
    auto *pStyleRow = new QHBoxLayout;
    pStyleRow->addWidget(new QLabel(tr("Font Style:"), text.right));
    // These four carry no text, so their tool tips are the only wording set here that tells them
    // apart.
    btnFontBold = toolButton(text.right, "btnFontBold", QString());
    btnFontItalic = toolButton(text.right, "btnFontItalic", QString());
    btnFontTU = toolButton(text.right, "btnFontTU", QString());
    btnFontTS = toolButton(text.right, "btnFontTS", QString());
    btnFontBold->setToolTip(tr("Bold"));
    btnFontItalic->setToolTip(tr("Italic"));
    btnFontTU->setToolTip(tr("Underline"));
    btnFontTS->setToolTip(tr("Strikethrough"));
    for (QToolButton *pStyle : {btnFontBold, btnFontItalic, btnFontTU, btnFontTS})
        pStyleRow->addWidget(pStyle);
    frmPicClr = named<PicClrFrm>(text.right, "frmPicClr");
    pStyleRow->addWidget(frmPicClr);
    pStyleRow->addStretch();
    pTextRight->addLayout(pStyleRow);
    addPlacement(text, "2");

    auto *pBottom = new QHBoxLayout;
    pBottom->addStretch();
    btnReset = toolButton(pClient, "btnReset", tr("Reset"));
    btnSave = toolButton(pClient, "btnSave", tr("Save"));
    btnApply = toolButton(pClient, "btnApply", tr("Apply"));
    pBottom->addWidget(btnReset);
    pBottom->addWidget(btnSave);
    pBottom->addWidget(btnApply);
    pLayout->addLayout(pBottom);

    // Page is a local value, so the members are set only once addPlacement has filled both; copied
    // earlier, the placement controls and the grid would be missing.
    listWidget = png.list;
    listWidget2 = text.list;
    btnAdd = png.add;
    btnAdd2 = text.add;
    btnDelete = png.remove;
    btnDelete2 = text.remove;
    scrollArea = png.scroll;
    scrollArea2 = text.scroll;
    frmShow = png.show;
    frmShow2 = text.show;
    frmPosSet = png.pos;
    frmPosSet2 = text.pos;
    lstGrid = png.grid;
    lstGrid2 = text.grid;
    labPosInfo = png.posInfo;
    labPosInfo2 = text.posInfo;
    btnPreview = png.preview;
    btnPreview2 = text.preview;
    spTransparency = png.opacity;
    spTransparency2 = text.opacity;
    btnShadow = png.shadow;
    btnShadow2 = text.shadow;
}
