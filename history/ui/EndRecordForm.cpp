// The form of the window after a recording and its connections.
#include "history/ui/EndRecord.h"

#include "Framework/YkResourceMgr.h"
#include "history/DecryptManager.h"
#include "history/HistoryLoader.h"
#include "history/editwrapper.h"
#include "history/ui/FrmId3Setting.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/PlaySeekBarForClipEX.h"
#include "history/ui/PlayerCtrlWdgForClip.h"
#include "history/ui/VideoPlayer.h"
#include "outreach/RecommendList.h"
#include "uikit/AnimationBtn.h"
#include "uikit/FrameTimeEdit.h"
#include "uikit/YkWinTitleBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The edit-tool row in the form's order: object name and label.
struct ToolButton
{
    // Becomes the widget's object name, the handle by which a Qt style sheet rule such as
    // #btnTrimmer finds it.
    const char *pszName;
    // The untranslated source text. QT_TRANSLATE_NOOP only marks it for the translation tools and
    // yields the literal unchanged; retranslate() passes it through tr() each time the language
    // changes.
    const char *pszText;
};
// The position in this table is also the index into m_pBtnTools and kToolTypes, so the three must
// keep one order. Entry 2, btnConverter, opens type 4 and entry 3, btnMerger, type 3.
// connectForm() also relies on btnID3 being entry 4.
const ToolButton kToolButtons[7] = {{"btnTrimmer", QT_TRANSLATE_NOOP("EndRecord", "Advanced Trimmer")},
    {"btnCompressor", QT_TRANSLATE_NOOP("EndRecord", "Video Compressor")},
    {"btnConverter", QT_TRANSLATE_NOOP("EndRecord", "Media Converter")},
    {"btnMerger", QT_TRANSLATE_NOOP("EndRecord", "File Merger")},
    {"btnID3", QT_TRANSLATE_NOOP("EndRecord", "Media Metadata Editor")},
    {"btnExtraction", QT_TRANSLATE_NOOP("EndRecord", "Sound Extractor")},
    {"btnEnhance", QT_TRANSLATE_NOOP("EndRecord", "Sound Booster")}};
// The tool each button of that row opens (0 for the tag editor).
const int kToolTypes[7] = {1, 2, 4, 3, 0, 5, 6};

// The tool names on the page of an empty history: they only name the tools.
const ToolButton kClearButtons[6] = {{"btnTrimmer2", QT_TRANSLATE_NOOP("EndRecord", "Advanced Trimmer")},
    {"btnCompress2", QT_TRANSLATE_NOOP("EndRecord", "Video Compressor")},
    {"btnConverter2", QT_TRANSLATE_NOOP("EndRecord", "Media Converter")},
    {"btnMerger2", QT_TRANSLATE_NOOP("EndRecord", "File Merger")},
    {"btnExtract2", QT_TRANSLATE_NOOP("EndRecord", "Sound Extractor")},
    {"btnEnhance2", QT_TRANSLATE_NOOP("EndRecord", "Sound Booster")}};

// Makes a widget that its Qt parent owns, so nothing here is deleted by hand. T needs a
// constructor that can be called with the parent alone.
template <class T> T *named(QWidget *pParent, const char *pszName)
{
    auto *pWidget = new T(pParent);
    pWidget->setObjectName(pszName);
    return pWidget;
}

// A layout without margins: the skin spaces the window's frames.
template <class L> L *flat(QWidget *pOwner)
{
    // Giving the owner to the constructor installs the layout on it at once. A widget holds one
    // such layout, so this is called once for an owner. The spacing between items stays the
    // style's unless the caller sets it.
    auto *pLayout = new L(pOwner);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

// One button of the type filter. Its text is the counter of its type, and the type itself is told
// by the tooltip that retranslate() sets.
QToolButton *filterButton(QWidget *pParent, const char *pszName)
{
    auto *pButton = named<QToolButton>(pParent, pszName);
    pButton->setCheckable(true);
    // Works among buttons with the same parent: checking one unchecks the others, and a click on
    // the checked one leaves it checked. updateListPage() relies on this when it asks which filter
    // is on.
    pButton->setAutoExclusive(true);
    pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pButton->setFocusPolicy(Qt::NoFocus);
    // Stands until showCount() writes the real number, once the records have been read.
    pButton->setText("0");
    return pButton;
}

// A plain push action under the list. It gets no text, only a tooltip from retranslate().
QToolButton *listButton(QWidget *pParent, const char *pszName)
{
    auto *pButton = named<QToolButton>(pParent, pszName);
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}
} // namespace

// Builds the whole widget tree without words or connections: the title bar above a stack of three
// pages. It must run before retranslate() and connectForm(), which use the members set here
// without testing them for null.
void EndRecord::buildForm()
{
    QWidget *pClient = clientFrame();
    auto *pClientLayout = flat<QVBoxLayout>(pClient);
    pClientLayout->setSpacing(0);
    m_pFrmTitle = named<YkWinTitleBar>(pClient, "frmTitle");
    pClientLayout->addWidget(m_pFrmTitle);
    auto *pContent = named<QFrame>(pClient, "frmContent");
    // The stretch gives the content all spare height, while the title bar keeps the height it asks
    // for.
    pClientLayout->addWidget(pContent, 1);
    auto *pContentLayout = flat<QVBoxLayout>(pContent);
    m_pFrmView = named<QStackedWidget>(pContent, "frmView");
    pContentLayout->addWidget(m_pFrmView);
    // The page builders take m_pFrmView as the parent, so the stack has to exist by now. Being its
    // child does not make a widget a page yet; the addWidget() calls below do that.
    m_pPagePreview = buildHistoryPage();
    m_pPageTag = buildTagPage();
    m_pPageClear = buildClearPage();
    // The first page added to a QStackedWidget becomes the current one, so the window starts on
    // the preview until showRecordCounts() finds the history empty.
    m_pFrmView->addWidget(m_pPagePreview);
    m_pFrmView->addWidget(m_pPageTag);
    m_pFrmView->addWidget(m_pPageClear);
    // The form's own size; the preview beside the list grows it to what
    // they need at least.
    resize(YkResourceMgr::zoomedPixels(QSize(757, 282)));
}

// Builds the preview with its play controls on the left, the list on the right and the tool row
// below both. Besides the page it sets the members for the player, the list and the tools, through
// buildListFrame() and buildToolRow().
QWidget *EndRecord::buildHistoryPage()
{
    auto *pPage = named<QWidget>(m_pFrmView, "pagePerview");
    // Not made with flat(): this layout keeps the style's margins, which set the page off from the
    // window's edge.
    auto *pPageLayout = new QVBoxLayout(pPage);
    auto *pPreviewCon = named<QFrame>(pPage, "frmPreviewCon");
    auto *pConLayout = flat<QHBoxLayout>(pPreviewCon);
    auto *pPreview = named<QFrame>(pPreviewCon, "frmPreview");
    auto *pPreviewLayout = flat<QVBoxLayout>(pPreview);
    pPreviewLayout->setSpacing(0);
    // The preview plays into an X window of its own, and it is the only one
    // made: a native widget's siblings become native too, and they make
    // their ancestors native in turn (every frame of the window an X window,
    // made in one long turn and each painted on its own). In a host of its
    // own it has no siblings.
    auto *pRenderHost = named<QWidget>(pPreview, "wdgRenderHost");
    auto *pHostLayout = flat<QVBoxLayout>(pRenderHost);
    m_pWdgRender = named<VideoPlayer>(pRenderHost, "wdgRender");
    // This least size also feeds the window's minimumSizeHint(), below which centreIn() does not
    // shrink the window, even in a smaller area.
    m_pWdgRender->setMinimumSize(YkResourceMgr::zoomedPixels(QSize(320, 180)));
    // The host deals with the siblings, this attribute with the ancestors. It has to be set before
    // the native window is made, which showEvent() brings about through nativeWindow().
    m_pWdgRender->setAttribute(Qt::WA_DontCreateNativeAncestors);
    pHostLayout->addWidget(m_pWdgRender);
    auto *pPlayFrame = named<QFrame>(pPreview, "frmPlayCtrl");
    auto *pPlayLayout = flat<QVBoxLayout>(pPlayFrame);
    m_pPlayCtrl = named<PlayerCtrlWdgForClip>(pPlayFrame, "widgetPlayCtrl");
    pPlayLayout->addWidget(m_pPlayCtrl);
    // Spare height goes to the video; the play controls keep their own.
    pPreviewLayout->addWidget(pRenderHost, 1);
    pPreviewLayout->addWidget(pPlayFrame);
    // The stretches 3 and 2 share the width as far as the minimum sizes allow: of 1000 pixels, 600
    // go to the preview and 400 to the list.
    pConLayout->addWidget(pPreview, 3);
    pConLayout->addWidget(buildListFrame(pPreviewCon), 2);
    pPageLayout->addWidget(pPreviewCon, 1);
    pPageLayout->addWidget(buildToolRow(pPage));
    return pPage;
}

// Builds the filter row, the stack that holds either the list or a "no files" page, and the row of
// list actions. updateListPage() later switches the stack by the counter of the checked filter.
QFrame *EndRecord::buildListFrame(QWidget *pParent)
{
    auto *pPreviewList = named<QFrame>(pParent, "frmPreviewList");
    auto *pLayout = flat<QVBoxLayout>(pPreviewList);
    auto *pList = named<QFrame>(pPreviewList, "frmList");
    auto *pListLayout = flat<QVBoxLayout>(pList);
    m_pFrmListTop = named<QFrame>(pList, "frmListTop");
    // The filter buttons refuse the focus, and Qt then offers a click's focus to their parents. So
    // a click on a filter moves the keyboard focus to this frame.
    m_pFrmListTop->setFocusPolicy(Qt::ClickFocus);
    auto *pTopLayout = flat<QHBoxLayout>(m_pFrmListTop);
    // All four filters need this one parent, or they would not exclude each other.
    m_pBtnAll = filterButton(m_pFrmListTop, "btnAll");
    m_pBtnVideo = filterButton(m_pFrmListTop, "btnVideo");
    m_pBtnAudio = filterButton(m_pFrmListTop, "btnAudio");
    m_pBtnSnap = filterButton(m_pFrmListTop, "btnSnap");
    for (QToolButton *pButton : {m_pBtnAll, m_pBtnVideo, m_pBtnAudio, m_pBtnSnap})
        pTopLayout->addWidget(pButton);
    pTopLayout->addStretch(1);
    m_pStackList = named<QStackedWidget>(pList, "stackedWidgetList");
    m_pPageList = named<QWidget>(m_pStackList, "pageList");
    auto *pPageListLayout = flat<QVBoxLayout>(m_pPageList);
    m_pLstFiles = named<HistoryFileListWidget>(m_pPageList, "lstFiles");
    // Several rows can be chosen with Ctrl or Shift. Removing works on all of them, while
    // previewSelected() takes only the first.
    m_pLstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pLstFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pLstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pPageListLayout->addWidget(m_pLstFiles);
    // Shown when the chosen filter has nothing to list, as with five videos, no audio and the
    // audio filter on. A history with no records at all shows m_pPageClear instead, which replaces
    // the list too.
    m_pPageNoList = named<QWidget>(m_pStackList, "pageNoList");
    auto *pNoListLayout = new QVBoxLayout(m_pPageNoList);
    pNoListLayout->addStretch(1);
    auto *pIcon = named<QLabel>(m_pPageNoList, "labClearIcon2");
    pIcon->setAlignment(Qt::AlignCenter);
    pNoListLayout->addWidget(pIcon);
    m_pLabNoFiles = named<QLabel>(m_pPageNoList, "label");
    m_pLabNoFiles->setAlignment(Qt::AlignCenter);
    pNoListLayout->addWidget(m_pLabNoFiles);
    pNoListLayout->addStretch(1);
    m_pStackList->addWidget(m_pPageList);
    m_pStackList->addWidget(m_pPageNoList);
    pListLayout->addWidget(m_pFrmListTop);
    pListLayout->addWidget(m_pStackList, 1);
    pLayout->addWidget(pList, 1);

    auto *pCtrl = named<QFrame>(pPreviewList, "frmListCtrl");
    auto *pCtrlLayout = flat<QHBoxLayout>(pCtrl);
    m_pChAllSelect = named<QCheckBox>(pCtrl, "chAllSelect");
    m_pChAllSelect->setFocusPolicy(Qt::NoFocus);
    m_pBtnRemove = listButton(pCtrl, "btnRemove");
    // The constructor hides this button. The same action is reached through btnRemove when the box
    // is fully checked and the filter shows all types.
    m_pBtnRemoveAll = listButton(pCtrl, "btnRemoveAll");
    m_pBtnExportFolder = listButton(pCtrl, "btnExportFolder");
    pCtrlLayout->addWidget(m_pChAllSelect);
    pCtrlLayout->addStretch(1);
    pCtrlLayout->addWidget(m_pBtnRemove);
    pCtrlLayout->addWidget(m_pBtnRemoveAll);
    pCtrlLayout->addWidget(m_pBtnExportFolder);
    pLayout->addWidget(pCtrl);
    return pPreviewList;
}

// Puts the recording buttons on the left and the editing tools on the right, with the stretch
// between them. The tools sit in a box of their own so that showRecordCounts() can disable them
// together.
QFrame *EndRecord::buildToolRow(QWidget *pParent)
{
    auto *pOptTool = named<QFrame>(pParent, "frmOptTool");
    auto *pLayout = flat<QHBoxLayout>(pOptTool);
    auto *pRc = named<QFrame>(pOptTool, "frmRcBtn");
    auto *pRcLayout = flat<QHBoxLayout>(pRc);
    m_pBtnReRecord = named<QPushButton>(pRc, "btnReRecord");
    m_pBtnReRecord2 = named<QPushButton>(pRc, "btnReRecord2");
    pRcLayout->addWidget(m_pBtnReRecord);
    pRcLayout->addWidget(m_pBtnReRecord2);
    // The trim range travels through these edits; they are never shown.
    m_pFrmTrim = named<QFrame>(pOptTool, "frmTrim");
    auto *pTrimLayout = new QHBoxLayout(m_pFrmTrim);
    m_pTeEnd = named<FrameTimeEdit>(m_pFrmTrim, "teEnd");
    m_pTeStart = named<FrameTimeEdit>(m_pFrmTrim, "teStart");
    pTrimLayout->addWidget(m_pTeStart);
    pTrimLayout->addWidget(m_pTeEnd);
    // A widget hidden explicitly stays hidden when its window is shown, and the layout leaves no
    // room for it.
    m_pFrmTrim->hide();
    auto *pEdit = named<QFrame>(pOptTool, "frame_edit");
    auto *pEditLayout = flat<QHBoxLayout>(pEdit);
    m_pFrmEditBox = named<QFrame>(pEdit, "frmEditBox");
    auto *pBoxLayout = flat<QHBoxLayout>(m_pFrmEditBox);
    for (int i = 0; i < 7; ++i) {
        m_pBtnTools[i] = named<AnimationBtn>(m_pFrmEditBox, kToolButtons[i].pszName);
        pBoxLayout->addWidget(m_pBtnTools[i]);
    }
    // Its parent is the outer frame and not m_pFrmEditBox, so it stays usable when an empty
    // history disables the tools.
    m_pBtnMore = named<AnimationBtn>(pEdit, "btnMore");
    // onMoreClicked() keeps it checked for as long as its popup is open.
    m_pBtnMore->setCheckable(true);
    pEditLayout->addWidget(m_pFrmEditBox);
    pEditLayout->addWidget(m_pBtnMore);
    pLayout->addWidget(pRc);
    pLayout->addWidget(m_pFrmTrim);
    pLayout->addStretch(1);
    pLayout->addWidget(pEdit);
    return pOptTool;
}

// Makes the page with an empty frame only; tagEditor() fills the frame later.
QWidget *EndRecord::buildTagPage()
{
    auto *pPage = named<QWidget>(m_pFrmView, "pageSelectPath");
    auto *pLayout = new QVBoxLayout(pPage);
    m_pFrmTag = named<QFrame>(pPage, "frame_2");
    // The result is not needed, as the layout is now installed on the frame. Without it
    // m_pFrmTag->layout() would be null when tagEditor() adds the editor.
    flat<QVBoxLayout>(m_pFrmTag);
    pLayout->addWidget(m_pFrmTag);
    return pPage;
}

// The tag editor is made when first asked for: styled, it cost a window that
// may never show it a tenth of its opening.
FrmId3Setting *EndRecord::tagEditor()
{
    // Later calls get the same editor. Making another would leave two in the frame, each with its
    // own connections.
    if (m_pFrmId3Setting)
        return m_pFrmId3Setting;
    m_pFrmId3Setting = named<FrmId3Setting>(m_pFrmTag, "frmId3Setting");
    m_pFrmTag->layout()->addWidget(m_pFrmId3Setting);
    // Connected here and not in connectForm(), which runs when there is no editor yet.
    connect(m_pFrmId3Setting, &FrmId3Setting::sigBack, this, &EndRecord::onId3Back);
    connect(m_pFrmId3Setting, &FrmId3Setting::sigCompleted, this, &EndRecord::onId3Completed);
    return m_pFrmId3Setting;
}

// Builds the page for an empty history: a notice, the button back to recording and the row of tool
// names.
QWidget *EndRecord::buildClearPage()
{
    auto *pPage = named<QWidget>(m_pFrmView, "pageClear");
    auto *pLayout = new QVBoxLayout(pPage);
    pLayout->addStretch(1);
    auto *pIcon = named<QLabel>(pPage, "labClearIcon");
    pIcon->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pIcon);
    m_pLabClear1 = named<QLabel>(pPage, "labClear1");
    m_pLabClear1->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(m_pLabClear1);
    auto *pGoRec = named<QFrame>(pPage, "frmGoRec");
    auto *pGoLayout = new QHBoxLayout(pGoRec);
    m_pBtnGoRec = named<QPushButton>(pGoRec, "btnGoRec");
    pGoLayout->addStretch(1);
    pGoLayout->addWidget(m_pBtnGoRec);
    pGoLayout->addStretch(1);
    pLayout->addWidget(pGoRec);
    pLayout->addStretch(1);
    m_pLabClearWarn = named<QLabel>(pPage, "labClearWarn");
    m_pLabClearWarn->setAlignment(Qt::AlignCenter);
    // A long translation breaks into lines instead of forcing the window wider.
    m_pLabClearWarn->setWordWrap(true);
    pLayout->addWidget(m_pLabClearWarn);
    m_pFrmClearWarn = named<QFrame>(pPage, "frmClearWarn");
    auto *pWarnLayout = new QHBoxLayout(m_pFrmClearWarn);
    pWarnLayout->addStretch(1);
    for (int i = 0; i < 6; ++i) {
        // A line goes before each button but the first, so six buttons get five, named line1 to
        // line5.
        if (i > 0) {
            // The temporary byte array lives until the end of this statement. That is long enough,
            // as setObjectName() stores a string of its own.
            auto *pLine = named<QFrame>(m_pFrmClearWarn, QString("line%1").arg(i).toLatin1().constData());
            pLine->setFrameShape(QFrame::VLine);
            pWarnLayout->addWidget(pLine);
        }
        m_pBtnClearTools[i] = named<QPushButton>(m_pFrmClearWarn, kClearButtons[i].pszName);
        m_pBtnClearTools[i]->setFlat(true);
        pWarnLayout->addWidget(m_pBtnClearTools[i]);
    }
    pWarnLayout->addStretch(1);
    pLayout->addWidget(m_pFrmClearWarn);
    return pPage;
}

// Sets every text of the form, once from the constructor and again from changeEvent() when the
// language changes. The tag editor is left out, since it may not have been made.
void EndRecord::retranslate()
{
    for (int i = 0; i < 7; ++i)
        m_pBtnTools[i]->setText(tr(kToolButtons[i].pszText));
    for (int i = 0; i < 6; ++i)
        m_pBtnClearTools[i]->setText(tr(kClearButtons[i].pszText));
    m_pBtnMore->setText(tr("More"));
    m_pBtnReRecord->setText(tr("Record more"));
    m_pBtnReRecord2->setText(tr("Record Again"));
    m_pBtnAll->setToolTip(tr("All Files"));
    m_pBtnVideo->setToolTip(tr("Video"));
    m_pBtnAudio->setToolTip(tr("Audio"));
    m_pBtnSnap->setToolTip(tr("Image"));
    m_pLabNoFiles->setText(tr("No files"));
    m_pLabClear1->setText(tr("No files"));
    m_pChAllSelect->setText(tr("Select All"));
    m_pBtnRemove->setToolTip(tr("Remove"));
    m_pBtnRemoveAll->setToolTip(tr("Remove all"));
    m_pBtnExportFolder->setToolTip(tr("Open Folder"));
    m_pBtnGoRec->setText(tr("Go to Record"));
    m_pLabClearWarn->setText(tr("After recording, you can edit your video with the following tools:"));
    // The skin's least button width is below these words: a narrow window
    // would cut them (the tool names under an empty list too).
    QList<QPushButton *> lstWorded{m_pBtnReRecord, m_pBtnReRecord2, m_pBtnGoRec};
    for (QPushButton *pTool : m_pBtnClearTools)
        lstWorded << pTool;
    for (QPushButton *pButton : lstWorded) {
        // The size hint depends on the skin's font and padding, so the style has to be applied
        // before measuring.
        pButton->ensurePolished();
        // With a skin minimum of 90 pixels and words that need 140, the button gets 140. The value
        // is set anew for each language, so it can shrink again as well.
        pButton->setMinimumWidth(pButton->sizeHint().width());
    }
}

// Connects the player, the trim queue, the buttons and the list. It runs once, as a second run
// would make each slot fire twice. The editing tools are connected later, in initEditTools().
void EndRecord::connectForm()
{
    VideoPlayer *pRender = m_pWdgRender;
    // A double click does not say which way to go, so onCheckShow() decides by m_bFullScreen. The
    // other full-screen signals name their direction and go straight to the slot for it.
    connect(pRender, &VideoPlayer::sigMouseButtonDblClick, this, &EndRecord::onCheckShow);
    connect(pRender, &VideoPlayer::sigQuitFullScreen, this, &EndRecord::onShowNormal);
    connect(pRender, &VideoPlayer::sigSnapCompleted, this, &EndRecord::showSnapImg);
    connect(pRender, &VideoPlayer::sigErrorOccur, this, &EndRecord::onErrorOccur);
    connect(pRender, &VideoPlayer::sigInited, this, &EndRecord::onInited);
    connect(pRender, &VideoPlayer::sigShowParent, this, &EndRecord::onPreviewShow);
    connect(pRender, &VideoPlayer::sigUpdateFileInfo, m_pLstFiles, &HistoryFileListWidget::refreshItem);
    // The queue does not belong to this window. Qt drops these connections when the window or its
    // list is destroyed, so a trim that ends later does not reach a deleted object.
    DecryptManager *pQueue = DecryptManager::instance();
    // Slots run in the order they were connected: the row is inserted first, then the counters are
    // read again.
    connect(pQueue, &DecryptManager::sginsertFileInfo, m_pLstFiles, &HistoryFileListWidget::insertItemBefore);
    // A trim's new record counts at once.
    connect(pQueue, &DecryptManager::sginsertFileInfo, this, &EndRecord::refreshHistoryCounts);
    connect(pQueue, &DecryptManager::sgSelectFile, m_pLstFiles, &HistoryFileListWidget::selectFile);
    // Checking by code does not emit clicked, so no filter change runs here.
    m_pBtnAll->setChecked(true);
    // One slot serves all four and asks sender() which was clicked. A sender other than the video,
    // audio or image button means all types.
    for (QToolButton *pButton : {m_pBtnAll, m_pBtnVideo, m_pBtnAudio, m_pBtnSnap})
        connect(pButton, &QToolButton::clicked, this, &EndRecord::onChangeTypeShow);
    // Both ways back to recording only close the window. "Record Again" below also starts a new
    // recording.
    connect(m_pBtnReRecord, &QPushButton::clicked, this, &EndRecord::closePreview);
    connect(m_pBtnGoRec, &QPushButton::clicked, this, &EndRecord::closePreview);
    connect(m_pBtnReRecord2, &QPushButton::clicked, this, &EndRecord::onRecordAgainClicked);
    // Stays hidden until setRecordAgainVisible(true) is called.
    m_pBtnReRecord2->hide();
    // The clicked signal comes from the user alone. updateSelectAllState() sets the box on each
    // selection change, and a signal for every state change would feed that back into the
    // selection.
    connect(m_pChAllSelect, &QCheckBox::clicked, this, &EndRecord::onSelectAllClicked);
    connect(m_pBtnRemoveAll, &QToolButton::clicked, this, &EndRecord::onRemoveAllClicked);
    connect(m_pBtnRemove, &QToolButton::clicked, this, &EndRecord::onRemoveClicked);
    // Entry 4 is btnID3, whose type is 0. initEditTools() passes over it, so this is its only
    // connection.
    connect(m_pBtnTools[4], &AnimationBtn::clicked, this, &EndRecord::onBtnID3Clicked);
    connect(m_pBtnMore, &AnimationBtn::clicked, this, &EndRecord::onMoreClicked);
    connect(m_pBtnExportFolder, &QToolButton::clicked, this, &EndRecord::onOpenExportFolder);
    connect(m_pTeStart, &FrameTimeEdit::timeFramesChanged, this, &EndRecord::onTmStartChanged);
    connect(m_pTeEnd, &FrameTimeEdit::timeFramesChanged, this, &EndRecord::onTmEndChanged);
    connect(m_pPlayCtrl, &PlayerCtrlWdgForClip::sliderSelectClip, this, &EndRecord::onSliderSelectClip);
    connect(m_pPlayCtrl, &PlayerCtrlWdgForClip::exitfullScreen, this, &EndRecord::onShowNormal);
    connect(m_pPlayCtrl, &PlayerCtrlWdgForClip::fullScreen, this, &EndRecord::onShowFullScreen);
    connect(m_pPlayCtrl->seekBar(), &PlaySeekBarForClipEX::valueChanged, this, &EndRecord::onSliderValueChanged);
    connect(m_pPlayCtrl, &PlayerCtrlWdgForClip::sgSaveClicked, this, &EndRecord::onBtnSaveClicked);
    connectList();
}

// Connects the list's requests and makes the timer that puts off the preview after a change of
// selection.
void EndRecord::connectList()
{
    HistoryFileListWidget *pList = m_pLstFiles;
    pList->setParentWindow(this);
    connect(pList, &HistoryFileListWidget::requestClip, this, &EndRecord::onRequestClip);
    connect(pList, &HistoryFileListWidget::requestID3, this, &EndRecord::onRequestID3);
    // Lets go of the file so that it can be renamed. The current path is cleared but
    // m_strTitledPath is kept, and by that onFileRenamed() knows the file again and reopens it.
    connect(pList, &HistoryFileListWidget::requestRename, this, &EndRecord::onRequestRename);
    connect(pList, &HistoryFileListWidget::sgFileRenamed, this, &EndRecord::onFileRenamed);
    connect(pList, &HistoryFileListWidget::sigUpdateStateChange, this, &EndRecord::onUpdateStateChange);
    // Made before sigSelectionChanged is connected, because onListSelectionChanged() starts it
    // without testing for null.
    m_pPreviewTimer = new QTimer(this);
    // With an interval of 0 a repeating timer would fire in every turn of the event loop.
    m_pPreviewTimer->setSingleShot(true);
    m_pPreviewTimer->setInterval(0);
    // The selection is read when the timer fires, not when it was started, so the last choice
    // counts.
    connect(m_pPreviewTimer, &QTimer::timeout, this, &EndRecord::previewSelected);
    connect(pList, &HistoryFileListWidget::sigSelectionChanged, this, &EndRecord::onListSelectionChanged);
}

// Decides once, while the window is constructed, which tools it offers.
void EndRecord::initToolButtons()
{
    setEditButtonsVisible(editwrapper::hasEdit());
    // With nothing to recommend, the button would open an empty popup.
    m_pBtnMore->setVisible(!RecommendList::instance()->items().isEmpty());
}

void EndRecord::setEditButtonsVisible(bool bVisible)
{
    for (int i = 0; i < 7; ++i) {
        // Type 0, the tag editor, does not depend on the editing tools and stays visible when
        // editwrapper::hasEdit() is false.
        if (kToolTypes[i] != 0)
            m_pBtnTools[i]->setVisible(bVisible);
    }
}

// Connects both roads to the tools, the button row and the list's requests, then starts the first
// read of the records. It needs the buttons and the list that buildForm() made.
void EndRecord::initEditTools()
{
    // Disabling the frame disables the six buttons in it, so they take no clicks.
    m_pFrmClearWarn->setEnabled(false);
    for (int i = 0; i < 7; ++i) {
        const int nType = kToolTypes[i];
        // The merger has a slot of its own, while the others share openEditTool(). Traced: i = 2
        // gives type 4 and openEditTool(4), i = 3 gives type 3 and openFileMerger(), i = 4 gives
        // type 0 and no connection here.
        if (nType == 3)
            connect(m_pBtnTools[i], &AnimationBtn::clicked, this, &EndRecord::openFileMerger);
        else if (nType != 0)
            connect(m_pBtnTools[i], &AnimationBtn::clicked, this, [this, nType] { openEditTool(nType); });
    }
    using Request = void (HistoryFileListWidget::*)(const HistoryFileUtils::HistoryFileInfo &);
    // The numbers are those of kToolTypes, so a request from the list and the button in the row
    // open the same tool. Type 3 is missing because the merge request is connected on its own
    // below.
    const std::pair<Request, int> requests[] = {{&HistoryFileListWidget::request_edit_cut_historylist, 1},
        {&HistoryFileListWidget::request_edit_compress, 2}, {&HistoryFileListWidget::request_edit_cvt, 4},
        {&HistoryFileListWidget::request_edit_Extraction, 5}, {&HistoryFileListWidget::request_edit_voiceenhance, 6}};
    // The requests name a record, but every tool works on the list's selection.
    for (const auto &request : requests)
        connect(m_pLstFiles, request.first, this, [this, nType = request.second] { openEditTool(nType); });
    connect(m_pLstFiles, &HistoryFileListWidget::request_edit_videomerge, this, &EndRecord::openFileMerger);
    // Reads the records again after a deletion. When the last one is gone, this also brings up the
    // page of an empty history and lets go of the preview.
    connect(m_pLstFiles, &HistoryFileListWidget::request_opt_del, this, &EndRecord::refreshHistoryCounts);
    connect(m_pLstFiles, &HistoryFileListWidget::sgReleaseCurPlay, this, &EndRecord::onRequestRename);
    connect(m_pLstFiles, &HistoryFileListWidget::sgNowPlayCurItem, this, &EndRecord::onNowPlayCurItem);
    // The counters follow when the records are read (off the GUI thread).
    m_pLoader = new HistoryLoader(this);
    // Connected before the start, so that the first result cannot be missed.
    connect(m_pLoader, &HistoryLoader::sgLoaded, this, &EndRecord::onRecordsLoaded);
    // This read sets the counters and the page only, as m_bListPending is still false.
    // initHistory() sets the flag and starts the loader again, and the next result to arrive then
    // reloads the rows too.
    m_pLoader->start();
}
