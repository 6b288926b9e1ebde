// The Preferences form: the navigation bar, the eight pages and the buttons.
#include "preferences/OptionDialog.h"

#include "Framework/YkResourceMgr.h"
#include "Tavrilo/NoWheelCombobox.h"
#include "hotkeys/FrmHotkeyManger.h"
#include "preferences/OptionCombo.h"
#include "preferences/OptionFormParts.h"
#include "preferences/core/OptionRules.h"
#include "uikit/YkAutoMoveScrollArea.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Parts = OptionFormParts;

// One row of the table that ties a navigation button to its page. The table's order is the
// contract: retranslate uses a row's index for the button and the page alike, so a new page needs
// its row at the position where buildForm adds it.
struct PageName
{
    // Becomes the object name of the navigation button, which is also what checkedNavigation
    // reports.
    const char *pszButton;
    const char *pszBox;
    // Source text only. QT_TRANSLATE_NOOP marks it for the translation tools, and the real
    // translation happens in retranslate, because a constant table is filled before a translator
    // may be installed.
    const char *pszText;
};

// In the order of the column.
const PageName kPages[] = {
    {"btnRecording", "gbRecording", QT_TRANSLATE_NOOP("OptionDialog", "General")},
    {"btnRecPanel", "gbRecPanel", QT_TRANSLATE_NOOP("OptionDialog", "Recording Panel")},
    {"btnOutput", "gbOutput", QT_TRANSLATE_NOOP("OptionDialog", "Output")},
    {"btnAudition", "gbAudition", QT_TRANSLATE_NOOP("OptionDialog", "Sound")},
    {"btnCamera", "gbCamera", QT_TRANSLATE_NOOP("OptionDialog", "Camera")},
    {"btnMouse", "gbMouse", QT_TRANSLATE_NOOP("OptionDialog", "Mouse and Keystroke")},
    {"btnHotkeys", "gbHotkeys", QT_TRANSLATE_NOOP("OptionDialog", "Hotkeys")},
    {"btnSystem", "gbSystem", QT_TRANSLATE_NOOP("OptionDialog", "More")},
};

// Makes one square colour button for buildMouseColorRow. It is checkable so that the exclusive
// group can show the chosen colour, and it carries no colour yet; that has to be set later. The
// object name is the only thing that tells the buttons of a row apart.
QToolButton *colorButton(const char *pszName, QWidget *pParent)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(pszName);
    pButton->setCheckable(true);
    // A click leaves the keyboard focus where it was, and Tab skips the button.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setFixedSize(YkResourceMgr::zoomedPixels(QSize(20, 20)));
    // A colour swatch: one flat colour is all it shows.
    pButton->setProperty("swatch", true);
    return pButton;
}

} // namespace

// Builds the window from the outside in: client frame, then a column holding the navigation and
// scroll area side by side, with the button bar below. Each page method adds itself to
// m_pPagesLayout through addPage, so the container and its layout are made before the first of
// them is called. Texts come last, when the widgets they go to exist.
void OptionDialog::buildForm()
{
    QWidget *pClient = clientFrame();
    auto *pGrid = new QGridLayout(pClient);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(0);
    auto *pContent = new QFrame(pClient);
    pContent->setObjectName("frmContent");
    pGrid->addWidget(pContent, 0, 0);
    auto *pColumn = new QVBoxLayout(pContent);
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->setSpacing(0);
    auto *pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    // The bar is created as a child of the dialog. When the row is added to pColumn below, Qt
    // moves the widgets in it over to pContent, so its final parent differs from the one given at
    // creation.
    pRow->addWidget(buildNavigation());
    m_pScrollArea = new YkAutoMoveScrollArea(pContent);
    m_pScrollArea->setObjectName("scrollArea");
    // Lets the column follow the width of the view. With the horizontal scroll bar switched off, a
    // column of fixed width could be cut off with no way to reach the rest.
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pContents = new QWidget;
    m_pContents->setObjectName("scrollAreaWidgetContents");
    m_pPagesLayout = new QVBoxLayout(m_pContents);
    const int nMargin = YkResourceMgr::zoomedPixels(16);
    m_pPagesLayout->setContentsMargins(nMargin, 0, nMargin, 0);
    m_pPagesLayout->setSpacing(YkResourceMgr::zoomedPixels(8));
    // The order of these seven calls is the order of the column and has to match kPages. The Sound
    // and Camera call adds two pages, which makes eight. Swapping two calls would give their pages
    // each other's titles in retranslate and make the buttons point at the wrong page.
    buildGeneralPage();
    buildPanelPage();
    buildOutputPage();
    buildSoundAndCameraPages();
    buildMousePage();
    buildHotkeyPage();
    buildMorePage();
    // Lets the last page reach the top of the view (sized when shown).
    m_pSpacer = new QWidget(m_pContents);
    m_pSpacer->setObjectName("spacerEnd");
    // Added straight to the layout instead of through addPage, so that it gets no title, no button
    // and no index among the pages. It has to stay after the last page to leave room below it.
    m_pPagesLayout->addWidget(m_pSpacer);
    // Hands the container to the scroll area, which owns it from here on. Qt wants the container's
    // layout to be set before this call, or the contents may not become visible.
    m_pScrollArea->setWidget(m_pContents);
    pRow->addWidget(m_pScrollArea, 1);
    // The stretch of 1 gives all spare height to this row, so the button bar added next keeps its
    // natural height and stays at the bottom.
    pColumn->addLayout(pRow, 1);
    pColumn->addWidget(buildButtonBar());
    // Must follow both the page methods and buildButtonBar, since it writes to pages, navigation
    // buttons and the three bottom buttons without checking for null.
    retranslate();
}

// Makes one button per row of kPages and stores them in that order. The buttons have no text yet
// and react to nothing; retranslate names them and connectControls wires their clicks.
QWidget *OptionDialog::buildNavigation()
{
    auto *pNav = new QFrame(this);
    pNav->setObjectName("frmButtom");
    auto *pLayout = new QVBoxLayout(pNav);
    pLayout->setContentsMargins(0, YkResourceMgr::zoomedPixels(8), 0, 0);
    pLayout->setSpacing(0);
    // One checked at a time, kept by onNavigationClicked and the scroll
    // follower (an exclusive group could not uncheck them all).
    for (const PageName &page : kPages) {
        auto *pButton = new QPushButton(pNav);
        pButton->setObjectName(page.pszButton);
        pButton->setCheckable(true);
        // Keeps the focus in the page while the user jumps around, and Tab goes to the settings
        // rather than through eight navigation buttons.
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setMinimumHeight(YkResourceMgr::zoomedPixels(36));
        pLayout->addWidget(pButton);
        m_lstNavButtons.append(pButton);
    }
    // Takes the free height below the last button, so the buttons stay together at the top instead
    // of spreading over the window.
    pLayout->addStretch(1);
    // A minimum and not a fixed width, so that a longer translated title can still widen the bar.
    pNav->setMinimumWidth(YkResourceMgr::zoomedPixels(200));
    return pNav;
}

// Appends an empty group box to the column and records it in m_lstPages. The caller installs a
// layout on the returned box and fills it. The title given here is set again by retranslate from
// kPages, so the two texts have to agree, or the page would show the one from the table.
QGroupBox *OptionDialog::addPage(const char *pszName, const QString &strTitle)
{
    auto *pBox = new QGroupBox(strTitle, m_pContents);
    pBox->setObjectName(pszName);
    m_pPagesLayout->addWidget(pBox);
    m_lstPages.append(pBox);
    return pBox;
}

// Finds the parent through the layout, so the layout must already belong to a widget. With a
// layout that has no parent widget, the box would be created without a parent. The state is left
// unchecked; loading the settings decides it.
QCheckBox *OptionDialog::addCheck(QVBoxLayout *pLayout, const char *pszName, const QString &strText)
{
    auto *pCheck = new QCheckBox(strText, pLayout->parentWidget());
    pCheck->setObjectName(pszName);
    pLayout->addWidget(pCheck);
    return pCheck;
}

// Makes a small button without text for hints and options. The name matters beyond styling:
// connectControls finds several of these buttons by it, so a renamed button also needs its name
// changed there.
QToolButton *OptionDialog::tipButton(const char *pszName, QWidget *pParent)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(pszName);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setFixedSize(YkResourceMgr::zoomedPixels(QSize(18, 18)));
    return pButton;
}

// Lays out plain check boxes in one column, with no rule between them. The initial states are not
// set here, as they come from the stored settings.
void OptionDialog::buildGeneralPage()
{
    QGroupBox *pBox = addPage("gbRecording", tr("General"));
    auto *pLayout = new QVBoxLayout(pBox);
    m_pChbCountdown = addCheck(pLayout, "chbCountdown", tr("Show countdown before recording"));
    m_pChbBeep = addCheck(pLayout, "chbBeep", tr("Beep on start recording"));
    m_pChbShowBoundary = addCheck(pLayout, "chbShowBoundary", tr("Show recording boundary"));
    m_pChbMoveRegion = addCheck(pLayout, "chbMoveRegion", tr("Allow to move the recording region when recording"));
    // An explicitly hidden child stays hidden when the dialog is shown, and the layout leaves no
    // gap for it. The box still exists, so code that uses the pointer needs no null check.
    m_pChbMoveRegion->hide();
    m_pChbHideIcon = addCheck(pLayout, "chbHideIcon", tr("Hide desktop icons when recording"));
    m_pChbAutoHide = addCheck(pLayout, "chbAutoHide", tr("Auto hide the system taskbar when recording"));
    m_pChbHidePannel = addCheck(pLayout, "chbHidePannel", tr("Hide main interface when you take screenshot"));
    m_pChbAutoPerview = addCheck(
        pLayout, "chbAutoPerview", tr("Auto open preview window and library interface when end recording"));
    m_pChbRecToolBar = addCheck(pLayout, "chbRecToolBar", tr("Show the recording bar"));
    m_pChbSelectLastRec = addCheck(pLayout, "chbSelectLastRec", tr("Keep the previous recording mode"));
}

// Puts the two panel styles and a help picture side by side, with opacity and capture options
// below. The pictures themselves are not loaded here; the labels only reserve their space, so the
// page keeps its size before and after they arrive.
void OptionDialog::buildPanelPage()
{
    QGroupBox *pBox = addPage("gbRecPanel", tr("Recording Panel"));
    auto *pLayout = new QVBoxLayout(pBox);
    pLayout->addWidget(Parts::label("label_21", tr("Default Style:"), pBox));
    auto *pStyles = new QHBoxLayout;
    const QSize previewSize = YkResourceMgr::zoomedPixels(QSize(200, 90));
    // Builds one style card: picture above, check box below. The check box and label come back
    // through reference parameters, which are bound to the member pointers in the calls below, and
    // the frame is the return value.
    auto styleFrame = [&](const char *pszFrame, const char *pszCheck, const char *pszImg, const QString &strText,
                          QCheckBox *&pCheck, QLabel *&pImg) {
        auto *pFrame = new QFrame(pBox);
        pFrame->setObjectName(pszFrame);
        auto *pInner = new QVBoxLayout(pFrame);
        pImg = new QLabel(pFrame);
        pImg->setObjectName(pszImg);
        // The same fixed size for both styles and the help label keeps the cards aligned whatever
        // the size of the picture put in.
        pImg->setFixedSize(previewSize);
        pImg->setAlignment(Qt::AlignCenter);
        pInner->addWidget(pImg);
        pCheck = new QCheckBox(strText, pFrame);
        pCheck->setObjectName(pszCheck);
        pInner->addWidget(pCheck);
        pStyles->addWidget(pFrame);
        return pFrame;
    };
    m_pFrmPanelChooseBar
        = static_cast<QFrame *>(styleFrame("frmPanelChooseBar", "chRecRectBar", "labBarImg", tr("Full Panel"),
            m_pChRecRectBar, m_pLabBarImg));
    m_pFrmPanelChooseFloat = static_cast<QFrame *>(styleFrame("frmPanelChooseFloat", "chRecFloat", "labFloatImg",
        tr("Floating Ball"), m_pChRecFloat, m_pLabFloatImg));
    // Starts with Full Panel chosen. Unlike radio buttons, these two check boxes do not exclude
    // each other by themselves; any either-or rule has to come from their stateChanged slots.
    m_pChRecRectBar->setChecked(true);
    auto *pHelp = new QFrame(pBox);
    pHelp->setObjectName("frmHelp");
    auto *pHelpLayout = new QVBoxLayout(pHelp);
    pHelpLayout->addWidget(Parts::label("label_38", tr("Help"), pHelp));
    m_pLabInfoGif = Parts::label("labInfoGif", QString(), pHelp);
    m_pLabInfoGif->setFixedSize(previewSize);
    pHelpLayout->addWidget(m_pLabInfoGif);
    pStyles->addWidget(pHelp);
    pStyles->addStretch(1);
    pLayout->addLayout(pStyles);
    QFrame *pTrans = Parts::rowFrame("frmRecTrans", pBox);
    pTrans->layout()->addWidget(Parts::label("label_24", tr("Opacity:"), pTrans));
    m_pSpinRecTrans = new QSpinBox(pTrans);
    m_pSpinRecTrans->setObjectName("spinRecTrans");
    // Has to come before setValue: a QSpinBox starts with a maximum of 99, so setting 100 first
    // would be cut to 99 and stay there. With the range set, 100 is accepted, while 5 would become
    // 20.
    m_pSpinRecTrans->setRange(20, 100);
    m_pSpinRecTrans->setValue(100);
    m_pSpinRecTrans->setSuffix("%");
    pTrans->layout()->addWidget(m_pSpinRecTrans);
    // addStretch belongs to QBoxLayout and not to QLayout, hence the cast. It is unchecked and
    // relies on rowFrame installing a QHBoxLayout; the same holds for the other casts of this kind
    // here.
    static_cast<QHBoxLayout *>(pTrans->layout())->addStretch(1);
    pLayout->addWidget(pTrans);
    m_pChbHideFloatBar = addCheck(pLayout, "chbHideFloatBar", tr("Hide float panel when recording"));
    QFrame *pCap = Parts::rowFrame("frmCapPannel", pBox);
    // Not made with addCheck, because it shares its row with the tip button and so goes into the
    // row frame's layout.
    m_pChbCapturePannel = new QCheckBox(tr("Allow float panel captured"), pCap);
    m_pChbCapturePannel->setObjectName("chbCapturePannel");
    pCap->layout()->addWidget(m_pChbCapturePannel);
    m_pBtnCapTip = tipButton("btnCapTip", pCap);
    pCap->layout()->addWidget(m_pBtnCapTip);
    static_cast<QHBoxLayout *>(pCap->layout())->addStretch(1);
    pLayout->addWidget(pCap);
}

// Adds two pages, Sound before Camera, as in kPages. Each holds a single button that opens its own
// settings window, so these pages have no values of their own to load or save here.
void OptionDialog::buildSoundAndCameraPages()
{
    QGroupBox *pSound = addPage("gbAudition", tr("Sound"));
    auto *pSoundLayout = new QHBoxLayout(pSound);
    m_pBtnSoundSettings = new QPushButton(tr("Sound Settings"), pSound);
    m_pBtnSoundSettings->setObjectName("btnSoundSettings");
    pSoundLayout->addWidget(m_pBtnSoundSettings);
    pSoundLayout->addStretch(1);
    QGroupBox *pCamera = addPage("gbCamera", tr("Camera"));
    auto *pCameraLayout = new QHBoxLayout(pCamera);
    m_pBtnCameraSetting = new QPushButton(tr("Camera Settings"), pCamera);
    m_pBtnCameraSetting->setObjectName("btnCameraSetting");
    m_pBtnCameraSetting->setToolTip(tr("Camera Settings"));
    pCameraLayout->addWidget(m_pBtnCameraSetting);
    pCameraLayout->addStretch(1);
}

// Fills a grid of three columns: check box, its extra control, and free space. nRow counts the
// next free row; the cursor takes 0, clicks 1, area 2, the sound check box 3 and the sound buttons
// 4, so buildKeystrokeRows starts at 5.
void OptionDialog::buildMousePage()
{
    QGroupBox *pBox = addPage("gbMouse", tr("Mouse and Keystroke"));
    auto *pGrid = new QGridLayout(pBox);
    int nRow = 0;
    m_pChbCursor = new QCheckBox(tr("Show mouse cursor"), pBox);
    m_pChbCursor->setObjectName("chbCursor");
    pGrid->addWidget(m_pChbCursor, nRow, 0);
    m_pBtnCursor = tipButton("btnCursor", pBox);
    m_pBtnCursor->setToolTip(tr("Option"));
    // The increment sits on the last widget of a row. Moving it to the check box above would push
    // this button one row down.
    pGrid->addWidget(m_pBtnCursor, nRow++, 1, Qt::AlignLeft);
    m_pChbClick = new QCheckBox(tr("Record mouse clicks"), pBox);
    m_pChbClick->setObjectName("chbClick");
    pGrid->addWidget(m_pChbClick, nRow, 0);
    // The row is passed before it is counted up, so the colours land beside the check box just
    // added.
    buildMouseColorRow(pGrid, nRow++, false);
    m_pChbArea = new QCheckBox(tr("Record mouse area"), pBox);
    m_pChbArea->setObjectName("chbArea");
    pGrid->addWidget(m_pChbArea, nRow, 0);
    buildMouseColorRow(pGrid, nRow++, true);
    m_pChbMKEffect = new QCheckBox(tr("Record sound of mouse clicks"), pBox);
    m_pChbMKEffect->setObjectName("chbMKEffect");
    pGrid->addWidget(m_pChbMKEffect, nRow++, 0, 1, 2);
    m_pFrmMKEffect = Parts::rowFrame("frmMKEffect", pBox);
    // Reads m_pFrmMKEffect when it is called, so the frame must be assigned first. The text None
    // stands until a sound is put in.
    auto soundButton = [this](const char *pszName) {
        auto *pButton = new QToolButton(m_pFrmMKEffect);
        pButton->setObjectName(pszName);
        pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pButton->setMinimumWidth(YkResourceMgr::zoomedPixels(120));
        pButton->setText(tr("None"));
        return pButton;
    };
    m_pFrmMKEffect->layout()->addWidget(Parts::label("label_17", tr("Left click sound:"), m_pFrmMKEffect));
    m_pBtnLMKEffect = soundButton("btnLMKEffect");
    m_pFrmMKEffect->layout()->addWidget(m_pBtnLMKEffect);
    m_pFrmMKEffect->layout()->addWidget(Parts::label("label_20", tr("Right click sound:"), m_pFrmMKEffect));
    m_pBtnRMKEffect = soundButton("btnRMKEffect");
    m_pFrmMKEffect->layout()->addWidget(m_pBtnRMKEffect);
    static_cast<QHBoxLayout *>(m_pFrmMKEffect->layout())->addStretch(1);
    pGrid->addWidget(m_pFrmMKEffect, nRow++, 0, 1, 3);
    buildKeystrokeRows(pGrid, nRow);
    // Column 2 takes the spare width, which keeps check boxes and buttons close together on the
    // left when the window grows.
    pGrid->setColumnStretch(2, 1);
}

// Adds the four colour buttons for clicks or for the area and stores their group in the matching
// member. The grid must already be installed on the page box, because the parent is taken from it.
// The row spans columns 1 and 2, leaving column 0 for the check box that the caller placed.
void OptionDialog::buildMouseColorRow(QGridLayout *pGrid, int nRow, bool bArea)
{
    QWidget *pBox = pGrid->parentWidget();
    QFrame *pFrame = Parts::rowFrame(bArea ? "frmAreaColor" : "frmClickColor", pBox);
    pFrame->layout()->addWidget(Parts::label(bArea ? "label_18" : "label_13", tr("Color:"), pFrame));
    auto *pGroup = new QButtonGroup(this);
    // Checking one colour unchecks the previous one, and a click on the checked colour leaves it
    // checked. The button for a free choice is in the group too, so it counts as a selection like
    // the three fixed ones.
    pGroup->setExclusive(true);
    const char *const pszNames[2][4] = {{"btnClick1", "btnClick2", "btnClick3", "btnClickChoose"},
        {"btnArea1", "btnArea2", "btnArea3", "btnAreaChoose"}};
    for (const char *pszName : pszNames[bArea ? 1 : 0]) {
        QToolButton *pButton = colorButton(pszName, pFrame);
        // No id is given, so Qt assigns negative ones, starting at -2. Code should go by the
        // button or its object name and not treat the group's id as a position from 0 to 3.
        pGroup->addButton(pButton);
        pFrame->layout()->addWidget(pButton);
    }
    static_cast<QHBoxLayout *>(pFrame->layout())->addStretch(1);
    pGrid->addWidget(pFrame, nRow, 1, 1, 2);
    (bArea ? m_pAreaColorGroup : m_pClickColorGroup) = pGroup;
}

// Adds a master check box and, below it, one frame with the details, so that a single frame covers
// all the dependent controls. Coming in with row 5, it uses 5 and 6 and leaves nRow at 7.
void OptionDialog::buildKeystrokeRows(QGridLayout *pGrid, int &nRow)
{
    QWidget *pBox = pGrid->parentWidget();
    m_pChMKTrackShow = new QCheckBox(tr("Show mouse and keystroke"), pBox);
    m_pChMKTrackShow->setObjectName("chMKTrackShow");
    pGrid->addWidget(m_pChMKTrackShow, nRow++, 0, 1, 3);
    m_pFrmMouseKey = new QFrame(pBox);
    m_pFrmMouseKey->setObjectName("frmMouseKey");
    auto *pInner = new QGridLayout(m_pFrmMouseKey);
    // The left margin of 20 zoomed pixels sets the details in under the check box they belong to.
    pInner->setContentsMargins(YkResourceMgr::zoomedPixels(20), 0, 0, 0);
    m_pChbKeyboard = new QCheckBox(tr("Show keystrokes"), m_pFrmMouseKey);
    m_pChbKeyboard->setObjectName("chbKeyboard");
    pInner->addWidget(m_pChbKeyboard, 0, 0, 1, 2);
    m_pChbMouseButton = new QCheckBox(tr("Show the left or right click status of mouse"), m_pFrmMouseKey);
    m_pChbMouseButton->setObjectName("chbMouseButton");
    pInner->addWidget(m_pChbMouseButton, 1, 0, 1, 2);
    pInner->addWidget(Parts::label("label_31", tr("Size:"), m_pFrmMouseKey), 2, 0);
    QFrame *pSize = Parts::rowFrame("frmMKSize", m_pFrmMouseKey);
    auto sizeButton = [pSize](const char *pszName) {
        auto *pButton = new QToolButton(pSize);
        pButton->setObjectName(pszName);
        pButton->setCheckable(true);
        // Works among buttons with the same parent, which is why the three are children of pSize
        // and nothing else checkable should be put in there. No QButtonGroup is needed.
        pButton->setAutoExclusive(true);
        pButton->setMinimumWidth(YkResourceMgr::zoomedPixels(64));
        pSize->layout()->addWidget(pButton);
        return pButton;
    };
    m_pBtnMKSmall = sizeButton("btnMKSmall");
    m_pBtnMKMedium = sizeButton("btnMKMedium");
    m_pBtnMKLarge = sizeButton("btnMKLarge");
    // Without this none of the three would be checked at first, since auto-exclusive buttons only
    // guarantee at most one. After this the user can change the size but cannot clear it.
    m_pBtnMKMedium->setChecked(true);
    static_cast<QHBoxLayout *>(pSize->layout())->addStretch(1);
    pInner->addWidget(pSize, 2, 1);
    pInner->addWidget(Parts::label("label_32", tr("Position:"), m_pFrmMouseKey), 3, 0);
    QFrame *pPos = Parts::rowFrame("frmMKPos", m_pFrmMouseKey);
    m_pCmbMKPos = Parts::combo("cmbMKPos", pPos);
    pPos->layout()->addWidget(m_pCmbMKPos);
    static_cast<QHBoxLayout *>(pPos->layout())->addStretch(1);
    pInner->addWidget(pPos, 3, 1);
    pInner->setColumnStretch(1, 1);
    pGrid->addWidget(m_pFrmMouseKey, nRow++, 0, 1, 3);
}

// Puts a notice above the embedded hotkey page. The hotkey widget brings its own controls; the
// dialog creates it here and later listens to its signal, so m_pHotkeyPage must be set before
// connectControls runs.
void OptionDialog::buildHotkeyPage()
{
    QGroupBox *pBox = addPage("gbHotkeys", tr("Hotkeys"));
    auto *pLayout = new QVBoxLayout(pBox);
    auto *pWarn = new QFrame(pBox);
    pWarn->setObjectName("frmWarringBg");
    auto *pWarnLayout = new QHBoxLayout(pWarn);
    pWarnLayout->addWidget(Parts::label("lblWarringIcon", QString(), pWarn));
    QLabel *pText = Parts::label("label_7",
        tr("You can select hotkeys then enter the hotkeys by clickboard, we'll save them automatically"), pWarn);
    // Lets the long sentence break into lines. Without it the label would ask for the width of the
    // whole sentence and force the column wider than the view, which has no horizontal scroll bar.
    pText->setWordWrap(true);
    pWarnLayout->addWidget(pText, 1);
    pLayout->addWidget(pWarn);
    m_pHotkeyPage = new FrmHotkeyManger(pBox);
    m_pHotkeyPage->setObjectName("frmHotkeys");
    pLayout->addWidget(m_pHotkeyPage);
}

// Combines a grid of three labelled choices with a plain column of check boxes and radio buttons.
// The grid is a nested layout, so its widgets are given pBox or a row frame as parent explicitly.
void OptionDialog::buildMorePage()
{
    QGroupBox *pBox = addPage("gbSystem", tr("More"));
    auto *pLayout = new QVBoxLayout(pBox);
    auto *pGrid = new QGridLayout;
    pGrid->addWidget(Parts::label("label_27", tr("Screen Capture Mode:"), pBox), 0, 0);
    QFrame *pCapture = Parts::rowFrame("frmCapture", pBox);
    m_pCbCaptureMode = Parts::combo("cbCaptureMode", pCapture);
    pCapture->layout()->addWidget(m_pCbCaptureMode);
    m_pBtnScreenCaptureTips = tipButton("btnScreenCaptureTips", pCapture);
    m_pBtnScreenCaptureTips->setToolTip(tr("Learn More about Screen Capture Mode"));
    pCapture->layout()->addWidget(m_pBtnScreenCaptureTips);
    pGrid->addWidget(pCapture, 0, 1);
    pGrid->addWidget(Parts::label("label_29", tr("Hardware Acceleration:"), pBox), 1, 0);
    m_pCmbHardware = Parts::combo("cmbHardware", pBox);
    pGrid->addWidget(m_pCmbHardware, 1, 1);
    m_pLabel12 = Parts::label("label_12", tr("Edit Mode:"), pBox);
    pGrid->addWidget(m_pLabel12, 2, 0);
    // Holds the combo box and its tip button as one grid cell. Together with m_pLabel12 it makes
    // up the row, so whoever hides the edit mode has to treat both.
    m_pFrmEditMode = Parts::rowFrame("frmEditMode", pBox);
    m_pCbEditMode = Parts::combo("cbEditMode", m_pFrmEditMode);
    m_pFrmEditMode->layout()->addWidget(m_pCbEditMode);
    m_pBtnEditModeTip = tipButton("btnEditModeTip", m_pFrmEditMode);
    m_pFrmEditMode->layout()->addWidget(m_pBtnEditModeTip);
    pGrid->addWidget(m_pFrmEditMode, 2, 1);
    pGrid->setColumnStretch(2, 1);
    pLayout->addLayout(pGrid);
    m_pChbAutoUpdates = addCheck(pLayout, "chbAutoUpdates", tr("Automatically check for updates"));
    m_pChbUpdateOnExit = addCheck(pLayout, "chbUpdateOnExit", tr("Update automatically while exiting program"));
    m_pChbAutoRun
        = addCheck(pLayout, "chbAutoRun", tr("The program will start up automatically when computer boots"));
    m_pChbAdmin = addCheck(pLayout, "chbAdmin", tr("Always run as administrator"));
    m_pChbOnlyMini = addCheck(pLayout, "chbOnlyMini", tr("Only show mini interface when start program"));
    QFrame *pReminds = Parts::rowFrame("frmRecommendTips", pBox);
    pReminds->layout()->addWidget(Parts::label("label_4", tr("Reset all dialog warnings:"), pReminds));
    m_pBtnResetReminds = new QPushButton(tr("Reset"), pReminds);
    m_pBtnResetReminds->setObjectName("btnResetReminds");
    pReminds->layout()->addWidget(m_pBtnResetReminds);
    static_cast<QHBoxLayout *>(pReminds->layout())->addStretch(1);
    pLayout->addWidget(pReminds);
    pLayout->addWidget(Parts::label("label_8", tr("When close main panel:"), pBox));
    m_pRdbMinimize = new QRadioButton(tr("Minimize to system tray"), pBox);
    m_pRdbMinimize->setObjectName("rdbMinimize");
    // Radio buttons with the same parent exclude each other, so checking one here means that one
    // is chosen even before the settings are loaded. A further radio button placed directly on
    // pBox would join this pair.
    m_pRdbMinimize->setChecked(true);
    pLayout->addWidget(m_pRdbMinimize);
    m_pRdbExit = new QRadioButton(tr("Exit program"), pBox);
    m_pRdbExit->setObjectName("rdbExit");
    pLayout->addWidget(m_pRdbExit);
}

// Builds the bottom bar with Reset to Default on the left and OK and Cancel on the right. The
// buttons are made without text, which retranslate fills in together with the tooltips.
QWidget *OptionDialog::buildButtonBar()
{
    auto *pBar = new QFrame(this);
    pBar->setObjectName("frmButtonBoxBackGround");
    auto *pLayout = new QHBoxLayout(pBar);
    const int nMargin = YkResourceMgr::zoomedPixels(12);
    pLayout->setContentsMargins(nMargin, nMargin, nMargin, nMargin);
    auto button = [pBar](const char *pszName) {
        auto *pButton = new QPushButton(pBar);
        pButton->setObjectName(pszName);
        // In a dialog, push buttons are automatic default candidates, and Enter would press one of
        // them. Switching this off keeps Enter from choosing one of these three that way.
        pButton->setAutoDefault(false);
        pButton->setMinimumWidth(YkResourceMgr::zoomedPixels(96));
        return pButton;
    };
    m_pBtnRestor = button("btnRestor");
    pLayout->addWidget(m_pBtnRestor);
    // The stretch between the buttons is what pushes OK and Cancel to the right, away from the
    // reset button.
    pLayout->addStretch(1);
    m_pBtnOK = button("btnOK");
    pLayout->addWidget(m_pBtnOK);
    m_pBtnCancel = button("btnCancel");
    pLayout->addWidget(m_pBtnCancel);
    return pBar;
}

// Writes the texts that were left open during building. Navigation buttons, pages and kPages are
// read with one index, so all three must hold the same number of entries; with fewer pages than
// buttons, at(i) would run past the end.
void OptionDialog::retranslate()
{
    setWindowTitle(tr("Preferences"));
    for (int i = 0; i < m_lstNavButtons.size(); ++i) {
        // tr looks the text up in the OptionDialog context, the same context that is named in the
        // table. A different context there would leave the titles untranslated.
        const QString strText = tr(kPages[i].pszText);
        m_lstNavButtons.at(i)->setText(strText);
        m_lstPages.at(i)->setTitle(strText);
    }
    const QPair<QPushButton *, QString> buttons[] = {
        {m_pBtnRestor, tr("Reset to Default")}, {m_pBtnOK, tr("OK")}, {m_pBtnCancel, tr("Cancel")}};
    for (const auto &entry : buttons) {
        entry.first->setText(entry.second);
        entry.first->setToolTip(entry.second);
    }
    m_pBtnMKSmall->setText(tr("Small"));
    m_pBtnMKMedium->setText(tr("Medium"));
    m_pBtnMKLarge->setText(tr("Large"));
}

// Connects the controls to the slots, partly through member pointers and partly by object name.
// Index, state and value signals also fire when code changes a control, not just the user, so a
// handler may run while a list is being filled or a setting restored and has to cope with that.
void OptionDialog::connectControls()
{
    connect(m_pHotkeyPage, &FrmHotkeyManger::showEditHotKeySetDlg, this, &OptionDialog::onShowEditHotKeySetDlg);
    // Looks a button up by its object name among all descendants of the dialog. The name must
    // match the one given at creation exactly: if nothing is found, the sender is null, Qt merely
    // prints a warning at run time and the button does nothing.
    auto clicked = [this](const char *pszName, void (OptionDialog::*slot)()) {
        connect(findChild<QAbstractButton *>(pszName), &QAbstractButton::clicked, this, slot);
    };
    clicked("btnOutputFolderBrowse", &OptionDialog::onOutputFolderBrowseClicked);
    clicked("btnOutputSnapShotBrowse", &OptionDialog::onOutputSnapShotBrowseClicked);
    clicked("btnOutputFileOpen", &OptionDialog::onBtnOutputFileOpenClicked);
    clicked("btnOutputSnapShotOpen", &OptionDialog::onBtnOutputSnapShotOpenClicked);
    clicked("btnRestor", &OptionDialog::onRestor);
    // Goes through close() and thus closeEvent, where unsaved changes can still be noticed,
    // instead of calling reject directly.
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pBtnOK, &QPushButton::clicked, this, &OptionDialog::accept);
    // In Qt 5 currentIndexChanged exists for an int and for a string, so the int version has to be
    // picked by hand. The other QOverload uses below have the same reason.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_pCbType, indexChanged, this, &OptionDialog::onCheckSupportCodec);
    connect(m_pCbVideoCodec, indexChanged, this, &OptionDialog::onVideoCodecChanged);
    connect(m_pCbBitSelect, indexChanged, this, &OptionDialog::onCheckBitSelect);
    connect(m_pCbVideoQuality, indexChanged, this, &OptionDialog::onCheckVideoBitRateMode);
    connect(m_pCbVideoAudioCodec, indexChanged, this, &OptionDialog::onVideoAudioCodecChanged);
    connect(m_pCbVideoChannels, indexChanged, this, &OptionDialog::onCheckVideoChannels);
    connect(m_pCbAudioFormat, indexChanged, this, &OptionDialog::onAudioSupportCodec);
    connect(m_pCbAudioQuality, indexChanged, this, &OptionDialog::onCheckAudioBitRateMode);
    connect(m_pCbChannels, indexChanged, this, &OptionDialog::onCheckChannels);
    connect(m_pCbAudioCodec, indexChanged, this, [this] {
        // The audio-only codec keeps its sample rates and channels in step.
        const int nCodec = OptionCombo::value(m_pCbAudioCodec);
        // A codec value of 0 is not passed on; the value of the second entry takes its place. With
        // entries valued 0, 5 and 7, choosing the first passes 5 and choosing the third passes 7.
        onAudioSampleRateChange(nCodec != 0 ? nCodec : OptionCombo::valueAt(m_pCbAudioCodec, 1), m_pCbSampleRate);
        // Passes false for bWarn, as this check follows from a change of codec and not from the
        // user picking a channel count.
        checkChannels(m_pCbChannels, m_pCbAudioCodec, false);
    });
    for (QPushButton *pButton : m_lstNavButtons)
        connect(pButton, &QPushButton::clicked, this, &OptionDialog::onNavigationClicked);
    // This overload delivers the button itself, which suits buttons without ids of their own. Both
    // groups end in the same slot.
    connect(m_pAreaColorGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &OptionDialog::onSelectColor);
    connect(m_pClickColorGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &OptionDialog::onSelectColor);
    // Fires for each change of the scroll position, whether by wheel, by bar or by code. A jump
    // from a navigation button therefore also reaches followScroll.
    connect(m_pScrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &OptionDialog::followScroll);
    clicked("btnCodeTip", &OptionDialog::onShowCodeTip);
    clicked("btnVFRTip", &OptionDialog::onShowVFRTip);
    clicked("btnKeyFrame", &OptionDialog::onShowKeyFrame);
    clicked("btnScreenCaptureTips", &OptionDialog::onLearnScreenCapture);
    clicked("btnEditModeTip", &OptionDialog::onShowEditModeTip);
    clicked("btnCapTip", &OptionDialog::onCapturePannelTip);
    clicked("btnResetReminds", &OptionDialog::onResetReminds);
    clicked("btnSoundSettings", &OptionDialog::onOpenAudioSetting);
    clicked("btnCameraSetting", &OptionDialog::onOpenCameraSetting);
    clicked("btnCursor", &OptionDialog::showSystemCursorDlg);
    // Left and right share one slot that takes no argument, as does the next line; the slot has to
    // work out the sender.
    clicked("btnLMKEffect", &OptionDialog::onShowMouseEffectDlg);
    clicked("btnRMKEffect", &OptionDialog::onShowMouseEffectDlg);
    connect(m_pChbCursor, &QCheckBox::stateChanged, this, &OptionDialog::onMouseCursorChanged);
    connect(m_pChMKTrackShow, &QCheckBox::stateChanged, this, &OptionDialog::onMKTrackShowChanged);
    connect(m_pChbMKEffect, &QCheckBox::stateChanged, this, &OptionDialog::onMKEffecShowChanged);
    connect(m_pChRecRectBar, &QCheckBox::stateChanged, this, &OptionDialog::onRecRectBarChanged);
    connect(m_pChRecFloat, &QCheckBox::stateChanged, this, &OptionDialog::onRecFloatChanged);
    connect(m_pChbCapturePannel, &QCheckBox::stateChanged, this, &OptionDialog::onCapturePannelChanged);
    // Queued, so the slot runs from the event loop and not inside setValue. Code that sets the
    // opacity and reads a result of the slot right afterwards would still see the old state.
    connect(m_pSpinRecTrans, QOverload<int>::of(&QSpinBox::valueChanged), this, &OptionDialog::onRecTransChanged,
        Qt::QueuedConnection);
}
