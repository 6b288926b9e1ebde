/*
 * Lets the user create, rename, delete, edit and apply custom recording presets. Selecting a row
 * copies its preset into the editor widgets through loadPresetInfo, and saveToItem carries the
 * widgets back to the row and saves it. The enabled state of the Save button doubles as the
 * "unsaved changes" flag, which maybeSave checks before the selection moves or the window closes.
 * m_bReady is off while code, not the user, fills the editor, and this silences the save question
 * and the area picker. Picking an area or managing watermarks hides the window until the helper
 * window reports back.
 */
#include "settings/ui/DlgPerset.h"

#include "Framework/Framework.h"
#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "devices/FrmAudioOption.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/GwPrintResolution.h"
#include "settings/ui/PersetListItem.h"
#include "watermark/DlgWatermarkManage.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WhaterMarkMenuDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Holds plain pointers only: the widgets belong to their Qt parents, so deleting this struct
// deletes none of them. All are null until setupUi has run.
struct DlgPerset::Ui
{
    QFrame *ykDialogExClient = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *pageNoPreset = nullptr;
    QToolButton *btnAdd = nullptr;
    QLabel *label_14 = nullptr;
    QWidget *pagePreset = nullptr;
    QFrame *frmContent = nullptr;
    QFrame *frmPersetList = nullptr;
    QFrame *frmTop = nullptr;
    QLabel *label = nullptr;
    QToolButton *btnAddPerset = nullptr;
    QToolButton *btnRename = nullptr;
    QToolButton *btnDelete = nullptr;
    QListWidget *persetListWidget = nullptr;
    QFrame *frame = nullptr;
    QFrame *frmPersetEdit = nullptr;
    QLabel *label_13 = nullptr;
    QComboBox *cmbDisplay = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *cmbPersetArea = nullptr;
    QLabel *label_15 = nullptr;
    QPushButton *btnWatermark = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *cmbPersetWebcam = nullptr;
    QLabel *label_4 = nullptr;
    QComboBox *cmbPersetSound = nullptr;
    FrmAudioOption *frmSpeakerOption = nullptr;
    QLabel *label_5 = nullptr;
    QSlider *sliderSound = nullptr;
    QLabel *label_7 = nullptr;
    QComboBox *cmbPersetMic = nullptr;
    FrmAudioOption *frmMicOption = nullptr;
    QLabel *label_6 = nullptr;
    QSlider *sliderMicrophone = nullptr;
    QCheckBox *chbMicDenoise = nullptr;
    QCheckBox *chbMicEnhance = nullptr;
    QFrame *frmButtonGroup = nullptr;
    QToolButton *btnGetCurrent = nullptr;
    QToolButton *btnRestore = nullptr;
    QToolButton *btnSavePerset = nullptr;
    QPushButton *btnSaveApply = nullptr;
};

namespace {

// Data of the "OFF" row of the area box, so saving with that row selected hands the preset a null
// rectangle.
const QRect kNullRect(0, 0, 0, 0); // left 0, top 0, right -1, bottom -1

// The parent owns the new widget. The object name is set so that style rules can select the widget
// by it.
template <class T> T *named(QWidget *parent, const char *name)
{
    T *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Returns the layout it was given, so the call can wrap a new expression directly.
QBoxLayout *bare(QBoxLayout *layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Without focus, a click on the button leaves the keyboard focus where it was.
QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = named<QToolButton>(parent, name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *gridLabel(QWidget *parent, const char *name)
{
    auto *label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void sendPresetEvent(const QString &strLabel)
{
    PersetRecord::sendEvent(
        0, QStringLiteral("c_recorderbehavior"), QStringLiteral("preset_record"), strLabel, 0);
}

} // namespace

// The order matters here: the boxes are filled before their signals are connected, so filling does
// not count as an edit, and the list's signal is connected before the first row is selected, so
// that this selection loads its preset.
DlgPerset::DlgPerset(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , ui(new Ui)
{
    setupUi();
    Framework::customizeWidgetStyle(ui->persetListWidget);
    Framework::customizeWidgetStyle(ui->frmPersetEdit);

    const int displays = scGetDisplayCount();
    for (int i = 0; i < displays; ++i) {
        const DisplayInfo *info = scGetDisplayInfo(i);
        if (!info)
            continue;
        QString name = fromEngineString(info->deviceName, kScNameLen);
        // Strips the Windows device prefix, so "\\.\DISPLAY1" is shown as "DISPLAY1".
        name.remove(QStringLiteral("\\\\.\\"));
        ui->cmbDisplay->addItem(name, i);
    }
    m_nCaptureDisplay = scGetCaptureDisplayIndex();

    // Cameras start at row 1, since setupUi has already put "OFF" in row 0. The id goes in as item
    // data, and loadPresetInfo later looks for it there.
    for (const CameraDeviceInfo &camera : DeviceQueries::instance()->getCameraList()) {
        ui->cmbPersetWebcam->addItem(
            fromEngineString(camera.name, kScNameLen), fromEngineString(camera.id, kScNameLen));
    }

    connect(ui->frmSpeakerOption, &FrmAudioOption::sgUpdateAudioOptionInfo, this,
        &DlgPerset::onUpdateAudioOptionInfo);
    connect(ui->frmMicOption, &FrmAudioOption::sgUpdateAudioOptionInfo, this,
        &DlgPerset::onUpdateAudioOptionInfo);

    // Row 0 is off and row 1 is on, in both boxes. The code that loads, saves and enables relies
    // on this and compares the row with 0.
    for (QComboBox *combo : {ui->cmbPersetSound, ui->cmbPersetMic}) {
        combo->addItem(tr("OFF"), QString());
        combo->addItem(tr("ON"), QString());
    }
    // Both boxes start at "OFF", and loading a preset that is also off changes no row and sends no
    // signal, so the dependent controls have to start disabled here.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->frmSpeakerOption, ui->sliderSound,
             ui->chbMicDenoise, ui->chbMicEnhance, ui->frmMicOption, ui->sliderMicrophone})
        w->setEnabled(false);

    // Row of the preset that is current in PersetRecord. It stays null when that preset is not
    // among the custom ones, and then the first row is selected below.
    QListWidgetItem *remembered = nullptr;
    const QUuid current = PersetRecord::instance()->getCurrentPreset();
    for (PersetInfo *info : PersetRecord::instance()->getCustomPresets()) {
        auto *item = new PersetListItem(info);
        item->setToolTip(info->PersetName);
        item->setText(elidedName(info->PersetName, 10));
        ui->persetListWidget->addItem(item);
        if (info->PersetUuid == current)
            remembered = item;
    }

    // Each row of the area box carries its rectangle as item data: row 0 the whole display, row 1
    // the custom area, row 2 the null rectangle. saveToItem reads whichever is selected.
    ui->cmbPersetArea->setItemData(0, DeviceQueries::instance()->getDisplaySizeRect(m_nCaptureDisplay));
    setCustomArea(DeviceQueries::instance()->getDefaultAreaRect());
    ui->cmbPersetArea->setItemData(2, kNullRect);
    ui->btnSavePerset->setEnabled(false);

    // Shared by the editor's inputs: any change through them turns Save on. Loading a preset
    // triggers it too, so onCurrentItemChanged turns Save off again afterwards.
    auto changed = [this] { setChange(); };
    connect(ui->cmbDisplay, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(ui->cmbPersetArea, QOverload<int>::of(&QComboBox::activated), this, changed);
    connect(ui->cmbPersetWebcam, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(ui->cmbPersetSound, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(ui->cmbPersetMic, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
    connect(ui->sliderSound, &QSlider::valueChanged, this, changed);
    connect(ui->sliderMicrophone, &QSlider::valueChanged, this, changed);
    // The activated signal comes only from the user, and also when the same row is chosen again.
    // So loading a preset never opens the picker, and choosing "Custom" twice lets the user pick a
    // new area.
    connect(ui->cmbPersetArea, QOverload<int>::of(&QComboBox::activated), this, &DlgPerset::getVideoRect);
    connect(ui->btnRename, &QToolButton::clicked, this, &DlgPerset::onRenamePreset);
    connect(ui->btnRestore, &QToolButton::clicked, this, &DlgPerset::onRestore);
    connect(ui->btnWatermark, &QPushButton::clicked, this, &DlgPerset::onShowWhaterMarkMenuDlg);
    connect(
        ui->cmbDisplay, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgPerset::onCmbDisplay);
    connect(
        ui->cmbPersetMic, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DlgPerset::onCmbMic);
    connect(ui->cmbPersetSound, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &DlgPerset::onPersetSoundChanged);
    connect(ui->btnAdd, &QToolButton::clicked, this, &DlgPerset::onAddPreset);
    connect(ui->btnAddPerset, &QToolButton::clicked, this, &DlgPerset::onAddPreset);
    connect(ui->btnDelete, &QToolButton::clicked, this, &DlgPerset::onDeletePreset);
    connect(ui->btnGetCurrent, &QToolButton::clicked, this, &DlgPerset::onGetCurrent);
    connect(ui->btnSavePerset, &QToolButton::clicked, this, &DlgPerset::onSavePreset);
    connect(ui->btnSaveApply, &QPushButton::clicked, this, &DlgPerset::onSavePreset);
    connect(ui->persetListWidget, &QListWidget::currentItemChanged, this, &DlgPerset::onCurrentItemChanged);

    // An empty list shows the page with the single Add button. Otherwise selecting a row here runs
    // onCurrentItemChanged, which fills the editor.
    if (ui->persetListWidget->count() == 0) {
        ui->stackedWidget->setCurrentWidget(ui->pageNoPreset);
        setEditingEnabled(false);
    } else {
        ui->persetListWidget->setCurrentItem(remembered ? remembered : ui->persetListWidget->item(0));
        ui->stackedWidget->setCurrentWidget(ui->pagePreset);
    }

    m_pListMenu = new QMenu(ui->persetListWidget);
    m_pActAdd = m_pListMenu->addAction(tr("Add"));
    m_pActRename = m_pListMenu->addAction(tr("Rename"));
    m_pActDelete = m_pListMenu->addAction(tr("Delete"));
    // The menu is built once, and its entries are enabled or disabled each time it is about to
    // open.
    connect(m_pListMenu, &QMenu::aboutToShow, this, &DlgPerset::lstLeftMenuShow);
    connect(m_pActAdd, &QAction::triggered, this, &DlgPerset::onAddPreset);
    connect(m_pActRename, &QAction::triggered, this, &DlgPerset::onRenamePreset);
    connect(m_pActDelete, &QAction::triggered, this, &DlgPerset::onDeletePreset);
    ui->persetListWidget->installEventFilter(this);
    ui->btnWatermark->installEventFilter(this);
    // The editor's combo boxes do not change with the mouse wheel, so that
    // scrolling over the window never edits a preset by accident.
    // They are as wide as their longest entry (a custom area's text is long),
    // the window growing with them.
    for (QComboBox *combo :
        {ui->cmbDisplay, ui->cmbPersetArea, ui->cmbPersetWebcam, ui->cmbPersetSound, ui->cmbPersetMic}) {
        combo->installEventFilter(this);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    postCreateDerivedDialog(true, false, nullptr);
    initWatermarkMenu();
}

// The area picker has no Qt parent, so it has to be deleted by hand; deleting a null pointer does
// nothing.
DlgPerset::~DlgPerset()
{
    delete m_pPrintResolution;
    delete ui;
}

// Builds the widget tree in code: a stack of two pages, one for the empty list and one with the
// preset list beside the editor grid and the button row below them.
void DlgPerset::setupUi()
{
    setObjectName(QStringLiteral("DlgPerset"));
    // The designed size at 100 %, grown with the zoom like the skin's sizes.
    resize(YkResourceMgr::zoomedPixels(QSize(530, 292)));
    auto *verticalLayout = bare(new QVBoxLayout(this));
    ui->ykDialogExClient = named<QFrame>(this, "ykDialogExClient");
    verticalLayout->addWidget(ui->ykDialogExClient);
    auto *verticalLayout_2 = bare(new QVBoxLayout(ui->ykDialogExClient));
    ui->stackedWidget = named<QStackedWidget>(ui->ykDialogExClient, "stackedWidget");
    verticalLayout_2->addWidget(ui->stackedWidget);

    // Both pages are created without a parent; adding them to the stack makes it their owner.
    ui->pageNoPreset = named<QWidget>(nullptr, "pageNoPreset");
    auto *verticalLayout_5 = new QVBoxLayout(ui->pageNoPreset);
    verticalLayout_5->addItem(new QSpacerItem(0, 96, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *horizontalLayout_5 = bare(new QHBoxLayout);
    ui->btnAdd = named<QToolButton>(ui->pageNoPreset, "btnAdd");
    horizontalLayout_5->addWidget(ui->btnAdd);
    verticalLayout_5->addLayout(horizontalLayout_5);
    auto *horizontalLayout_6 = bare(new QHBoxLayout);
    ui->label_14 = named<QLabel>(ui->pageNoPreset, "label_14");
    ui->label_14->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_6->addWidget(ui->label_14);
    verticalLayout_5->addLayout(horizontalLayout_6);
    verticalLayout_5->addItem(new QSpacerItem(0, 96, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ui->stackedWidget->addWidget(ui->pageNoPreset);

    ui->pagePreset = named<QWidget>(nullptr, "pagePreset");
    auto *verticalLayout_4 = bare(new QVBoxLayout(ui->pagePreset));
    ui->frmContent = named<QFrame>(ui->pagePreset, "frmContent");
    auto *horizontalLayout_2 = bare(new QHBoxLayout(ui->frmContent));
    verticalLayout_4->addWidget(ui->frmContent);
    ui->frmButtonGroup = named<QFrame>(ui->pagePreset, "frmButtonGroup");
    ui->frmButtonGroup->setFrameShape(QFrame::NoFrame);
    auto *horizontalLayout_7 = bare(new QHBoxLayout(ui->frmButtonGroup));
    verticalLayout_4->addWidget(ui->frmButtonGroup);
    ui->stackedWidget->addWidget(ui->pagePreset);

    ui->frmPersetList = named<QFrame>(ui->frmContent, "frmPersetList");
    auto *verticalLayout_7 = bare(new QVBoxLayout(ui->frmPersetList));
    horizontalLayout_2->addWidget(ui->frmPersetList);
    ui->frame = named<QFrame>(ui->frmContent, "frame");
    ui->frame->setFrameShape(QFrame::NoFrame);
    ui->frame->setFrameShadow(QFrame::Raised);
    auto *verticalLayout_3 = bare(new QVBoxLayout(ui->frame));
    horizontalLayout_2->addWidget(ui->frame);

    ui->frmTop = named<QFrame>(ui->frmPersetList, "frmTop");
    auto *horizontalLayout = bare(new QHBoxLayout(ui->frmTop));
    ui->label = named<QLabel>(ui->frmTop, "label");
    horizontalLayout->addWidget(ui->label);
    ui->btnAddPerset = toolButton(ui->frmTop, "btnAddPerset");
    ui->btnRename = toolButton(ui->frmTop, "btnRename");
    ui->btnDelete = toolButton(ui->frmTop, "btnDelete");
    horizontalLayout->addWidget(ui->btnAddPerset);
    horizontalLayout->addWidget(ui->btnRename);
    horizontalLayout->addWidget(ui->btnDelete);
    horizontalLayout->addStretch(1);
    verticalLayout_7->addWidget(ui->frmTop);
    ui->persetListWidget = named<QListWidget>(ui->frmPersetList, "persetListWidget");
    ui->persetListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalLayout_7->addWidget(ui->persetListWidget);

    ui->frmPersetEdit = named<QFrame>(ui->frame, "frmPersetEdit");
    auto *gridLayout = new QGridLayout(ui->frmPersetEdit);
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(0);
    verticalLayout_3->addWidget(ui->frmPersetEdit);
    verticalLayout_3->addItem(new QSpacerItem(20, 67, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QWidget *edit = ui->frmPersetEdit;
    ui->label_13 = gridLabel(edit, "label_13");
    ui->cmbDisplay = named<QComboBox>(edit, "cmbDisplay");
    gridLayout->addWidget(ui->label_13, 0, 0);
    gridLayout->addWidget(ui->cmbDisplay, 0, 1, 1, 3);
    ui->label_2 = gridLabel(edit, "label_2");
    ui->cmbPersetArea = named<QComboBox>(edit, "cmbPersetArea");
    // Three blank rows reserve the fixed places for full screen, custom and off. Their texts and
    // rectangles are set later by row number, and setting them on a row that does not exist would
    // have no effect.
    ui->cmbPersetArea->addItem(QString());
    ui->cmbPersetArea->addItem(QString());
    ui->cmbPersetArea->addItem(QString());
    gridLayout->addWidget(ui->label_2, 1, 0);
    gridLayout->addWidget(ui->cmbPersetArea, 1, 1, 1, 3);
    ui->label_15 = gridLabel(edit, "label_15");
    ui->btnWatermark = named<QPushButton>(edit, "btnWatermark");
    gridLayout->addWidget(ui->label_15, 2, 0);
    gridLayout->addWidget(ui->btnWatermark, 2, 1, 1, 3);
    ui->label_3 = gridLabel(edit, "label_3");
    ui->cmbPersetWebcam = named<QComboBox>(edit, "cmbPersetWebcam");
    gridLayout->addWidget(ui->label_3, 4, 0);
    gridLayout->addWidget(ui->cmbPersetWebcam, 4, 1, 1, 3);
    ui->label_4 = gridLabel(edit, "label_4");
    ui->cmbPersetSound = named<QComboBox>(edit, "cmbPersetSound");
    gridLayout->addWidget(ui->label_4, 5, 0);
    gridLayout->addWidget(ui->cmbPersetSound, 5, 1, 1, 3);
    ui->frmSpeakerOption = named<FrmAudioOption>(edit, "frmSpeakerOption");
    ui->frmSpeakerOption->setFrameShape(QFrame::StyledPanel);
    ui->frmSpeakerOption->setFrameShadow(QFrame::Raised);
    ui->frmSpeakerOption->setMinimumSize(0, 0);
    gridLayout->addWidget(ui->frmSpeakerOption, 6, 1, 1, 3);
    ui->label_5 = gridLabel(edit, "label_5");
    ui->sliderSound = named<QSlider>(edit, "sliderSound");
    ui->sliderSound->setOrientation(Qt::Horizontal);
    ui->sliderSound->setRange(0, 100);
    gridLayout->addWidget(ui->label_5, 7, 1);
    gridLayout->addWidget(ui->sliderSound, 7, 2, 1, 2);
    ui->label_7 = gridLabel(edit, "label_7");
    ui->cmbPersetMic = named<QComboBox>(edit, "cmbPersetMic");
    gridLayout->addWidget(ui->label_7, 8, 0);
    gridLayout->addWidget(ui->cmbPersetMic, 8, 1, 1, 3);
    ui->frmMicOption = named<FrmAudioOption>(edit, "frmMicOption");
    ui->frmMicOption->setFrameShape(QFrame::StyledPanel);
    ui->frmMicOption->setFrameShadow(QFrame::Raised);
    gridLayout->addWidget(ui->frmMicOption, 9, 1, 1, 3);
    ui->label_6 = gridLabel(edit, "label_6");
    ui->sliderMicrophone = named<QSlider>(edit, "sliderMicrophone");
    ui->sliderMicrophone->setOrientation(Qt::Horizontal);
    // Matches the 0 to 100 range of the recording levels, so stored values go into the sliders
    // unscaled.
    ui->sliderMicrophone->setRange(0, 100);
    gridLayout->addWidget(ui->label_6, 10, 1);
    gridLayout->addWidget(ui->sliderMicrophone, 10, 2, 1, 2);
    ui->chbMicDenoise = named<QCheckBox>(edit, "chbMicDenoise");
    gridLayout->addWidget(ui->chbMicDenoise, 11, 1, 1, 3);
    ui->chbMicEnhance = named<QCheckBox>(edit, "chbMicEnhance");
    gridLayout->addWidget(ui->chbMicEnhance, 12, 1, 1, 3);

    ui->btnGetCurrent = toolButton(ui->frmButtonGroup, "btnGetCurrent");
    ui->btnRestore = toolButton(ui->frmButtonGroup, "btnRestore");
    ui->btnSavePerset = toolButton(ui->frmButtonGroup, "btnSavePerset");
    horizontalLayout_7->addWidget(ui->btnGetCurrent);
    horizontalLayout_7->addWidget(ui->btnRestore);
    horizontalLayout_7->addWidget(ui->btnSavePerset);
    horizontalLayout_7->addItem(new QSpacerItem(153, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnSaveApply = named<QPushButton>(ui->frmButtonGroup, "btnSaveApply");
    horizontalLayout_7->addWidget(ui->btnSaveApply);

    // Comes after all widgets exist, since it sets texts through their pointers.
    retranslateUi();
    ui->stackedWidget->setCurrentIndex(1);
}

void DlgPerset::retranslateUi()
{
    setWindowTitle(tr("Preset"));
    ui->label_14->setText(tr("Click button to add your custom recording preset."));
    ui->label->setText(tr("Preset List"));
    ui->btnAddPerset->setToolTip(tr("Add preset"));
    ui->btnRename->setToolTip(tr("Rename"));
    ui->btnDelete->setToolTip(tr("Delete"));
    ui->label_13->setText(tr("Display:"));
    ui->label_2->setText(tr("Record area:"));
    ui->cmbPersetArea->setItemText(0, tr("Full screen"));
    ui->cmbPersetArea->setItemText(1, tr("Custom"));
    ui->cmbPersetArea->setItemText(2, tr("OFF"));
    ui->label_15->setText(tr("Watermark:"));
    ui->btnWatermark->setText(tr("OFF"));
    ui->label_3->setText(tr("Webcam:"));
    // Adds a row, unlike the other texts here, which replace one. It has to run once and before
    // the cameras are added, because row 0 of this box stands for "no camera" everywhere else.
    ui->cmbPersetWebcam->addItem(tr("OFF"), QString());
    ui->label_4->setText(tr("Sound:"));
    ui->label_5->setText(tr("Recording Volume:"));
    ui->label_7->setText(tr("Microphone:"));
    ui->label_6->setText(tr("Recording Volume:"));
    ui->chbMicDenoise->setText(tr("Microphone noise cancellation"));
    ui->chbMicEnhance->setText(tr("Microphone enhancement"));
    ui->btnGetCurrent->setText(tr("Get current set"));
    ui->btnRestore->setText(tr("Restore"));
    ui->btnSavePerset->setText(tr("Save"));
    ui->btnSaveApply->setText(tr("Apply"));
}

// Cuts the name to what fits the list's current width, less the margin, and ends it with an
// ellipsis. The result is for display only; the full name stays in the preset and the tooltip.
QString DlgPerset::elidedName(const QString &strName, int margin) const
{
    const int width = int(YkResourceMgr::getZoomDPI() * ui->persetListWidget->width() - margin);
    return ui->persetListWidget->fontMetrics().elidedText(strName, Qt::ElideRight, width);
}

// Starts from the full name in the preset, not from the row's text, which may already be cut: a
// list that becomes wider could otherwise not get the lost letters back.
void DlgPerset::refreshItemNames()
{
    for (int i = 0; i < ui->persetListWidget->count(); ++i) {
        auto *item = dynamic_cast<PersetListItem *>(ui->persetListWidget->item(i));
        if (item && item->getPersetInfo())
            item->setText(elidedName(item->getPersetInfo()->PersetName, 10));
    }
}

// Null when no row is current, which the callers test before they use the result.
PersetListItem *DlgPerset::currentPresetItem() const
{
    return dynamic_cast<PersetListItem *>(ui->persetListWidget->currentItem());
}

// Switches what needs an existing preset. The Add button is left alone, since it is the way out of
// an empty list.
void DlgPerset::setEditingEnabled(bool enabled)
{
    ui->btnDelete->setEnabled(enabled);
    ui->frmPersetEdit->setEnabled(enabled);
    ui->btnRename->setEnabled(enabled);
}

// Puts the rectangle in row 1 and shows it in the row's text, for example "Custom(X:100,Y:50;640 x
// 480)". It does not select the row; that is up to the caller.
void DlgPerset::setCustomArea(const QRect &rc)
{
    ui->cmbPersetArea->setItemData(1, rc);
    ui->cmbPersetArea->setItemText(1,
        tr("Custom")
            + QStringLiteral("(X:%1,Y:%2;%3 x %4)")
                  .arg(rc.left())
                  .arg(rc.top())
                  .arg(rc.width())
                  .arg(rc.height()));
    // The longer text widens the box (its frame and arrow as the skin draws
    // them), and the window grows to keep it whole.
    QComboBox *combo = ui->cmbPersetArea;
    // The style can only report where the text field lies if the option carries the box's real
    // size and state.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // Everything in the box that is not text. A box 200 wide with a text field of 176 gives 24;
    // with a longest entry of 230, the minimum width becomes 230 + 24 + 2 = 256.
    const int chrome = combo->width()
        - combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    // All rows are measured, not just the selected one, so that changing the row later does not
    // cut its text.
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = qMax(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    combo->setMinimumWidth(longest + chrome + 2);
    // The layout must take in the new minimum width first, or the size hint used below would still
    // be the old one.
    if (layout())
        layout()->activate();
    // The window only grows: expandedTo takes the larger of the old and the new value on each
    // side, so a size the user has dragged wider is kept.
    resize(size().expandedTo(sizeHint()));
}

// The pointer is cleared along with the object, so that a later delete, in the destructor or
// before the next pick, meets null.
void DlgPerset::closeCustomSelect()
{
    delete m_pPrintResolution;
    m_pPrintResolution = nullptr;
}

// There is no separate flag for unsaved edits: turning the button on is the record that something
// changed.
void DlgPerset::setChange()
{
    ui->btnSavePerset->setEnabled(true);
}

// Tells the caller whether it may go on. True means nothing was pending, the user chose not to
// save, or the save worked; false means the user cancelled or the save failed, and the caller has
// to stay where it is.
bool DlgPerset::maybeSave(QListWidgetItem *item)
{
    if (!item || !ui->btnSavePerset->isEnabled() || !m_bReady)
        return true;
    const QMessageBox::StandardButton answer
        = YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Do you want to save this change?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes, QMessageBox::Cancel, false);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes) {
        // A row of another type has nothing to save and does not hold the caller up.
        if (auto *preset = dynamic_cast<PersetListItem *>(item))
            return saveToItem(preset, false);
    }
    return true;
}

// Runs after the list has already moved to the new row, so refusing the move means moving back.
// The first selection has no previous row, so there is nothing to ask about.
void DlgPerset::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (previous && !m_pPendingItem && !maybeSave(previous)) {
        // The way back is left to a short timer, because changing the current row inside this
        // handler would re-enter it. While the pending row is set, the handler does not ask again.
        m_pPendingItem = previous;
        QTimer::singleShot(10, this, &DlgPerset::restoreCurrent);
        return;
    }
    // The cast gives null when the last row has gone, and the editor then keeps its contents.
    if (auto *preset = dynamic_cast<PersetListItem *>(current)) {
        m_bReady = false;
        loadPresetInfo(preset->getPersetInfo());
        m_bReady = true;
    }
    // Must follow the loading: filling the widgets sends their change signals, and these have
    // turned Save on.
    ui->btnSavePerset->setEnabled(false);
}

// The pending row is cleared only after the selection is set, since setCurrentItem runs
// onCurrentItemChanged at once and that handler must still see it to skip the question.
void DlgPerset::restoreCurrent()
{
    if (m_pPendingItem)
        ui->persetListWidget->setCurrentItem(m_pPendingItem);
    m_pPendingItem = nullptr;
}

// Fills the editor from a stored preset, the current settings or the defaults, and writes nothing
// to a preset. Device ids, pitch and delays have no widget in this window, so they are kept in
// members until saveToItem picks them up.
void DlgPerset::loadPresetInfo(PersetInfo *pInfo)
{
    m_strRenderId = pInfo->renderId;
    m_strCaptureId = pInfo->captureId;
    m_nMicPitch = pInfo->nMicphonePitch;
    m_dSpeakerDelay = pInfo->dSpeakerDelay;
    m_dMicDelay = pInfo->dMicphoneDelay;

    int display = pInfo->nDisplay;
    int areaRow = 2;
    // A preset can name a display that is no longer connected. With two displays, index 2 fails
    // this test, and the editor falls back to display 0 with the area off.
    if (display < scGetDisplayCount()) {
        const QRect full = DeviceQueries::instance()->getDisplaySizeRect(display);
        Log("DlgPerset", 1, "getUseDisplayRECT:%dx%d-%dx%d", full.left(), full.top(), full.right(),
            full.bottom());
        // The area row is not stored but worked out: no screen stream means off, a rectangle equal
        // to the whole display means full screen, and anything else is custom.
        if (!pInfo->bStream) {
            areaRow = 2;
        } else if (pInfo->rcScreen == full) {
            areaRow = 0;
        } else {
            areaRow = 1;
            // Row 1 gets its rectangle here, before it is selected below, so that its text and
            // data belong to this preset.
            setCustomArea(pInfo->rcScreen);
        }
    } else {
        Log("DlgPerset", 1, "opt index %d", display);
        display = 0;
    }
    ui->cmbPersetArea->setCurrentIndex(areaRow);
    // A change of display runs onCmbDisplay, which gives the full-screen row the rectangle of the
    // new display.
    ui->cmbDisplay->setCurrentIndex(display);

    if (!pInfo->bCameraStream) {
        ui->cmbPersetWebcam->setCurrentIndex(0);
    } else {
        // With no camera connected the box holds only "OFF" and stays there.
        ui->cmbPersetWebcam->setCurrentIndex(ui->cmbPersetWebcam->count() > 1 ? 1 : 0);
        // The first camera, chosen above, is the fallback: if the saved id belongs to no connected
        // camera, row 1 stays selected. The search skips row 0, which is "OFF".
        for (int row = 1; row < ui->cmbPersetWebcam->count(); ++row) {
            if (ui->cmbPersetWebcam->itemData(row).toString() == pInfo->cameraId) {
                ui->cmbPersetWebcam->setCurrentIndex(row);
                break;
            }
        }
    }

    ui->cmbPersetSound->setCurrentIndex(pInfo->bRender ? 1 : 0);
    ui->frmSpeakerOption->setPresetType(0, pInfo->renderId, pInfo);
    ui->cmbPersetMic->setCurrentIndex(pInfo->bCapture ? 1 : 0);
    ui->frmMicOption->setPresetType(1, pInfo->captureId, pInfo);

    ui->sliderSound->setValue(int(pInfo->nSpeakerVolume));
    // Set directly, because onCmbMic runs only when the microphone row changes, and two presets in
    // a row may have the same one.
    ui->chbMicDenoise->setEnabled(pInfo->bCapture);
    ui->chbMicEnhance->setEnabled(pInfo->bCapture);
    ui->sliderMicrophone->setValue(int(pInfo->nMicrophoneVolume));
    ui->chbMicDenoise->setChecked(pInfo->bMicNoise);
    ui->chbMicEnhance->setChecked(pInfo->bMicGian);

    // Passes false for byUser, since showing a stored watermark is not an edit.
    showWatermark(pInfo->nIndexWatermark,
        WaterMarkDataManage::instance()->getWaterMarkName(pInfo->nIndexWatermark), false);
}

// Copies the whole editor into the row's preset, including the members that loadPresetInfo or
// onUpdateAudioOptionInfo filled, and then saves. The apply flag goes straight to saveInfo. The
// result is false only when that save fails, after the user has been told.
bool DlgPerset::saveToItem(PersetListItem *item, bool apply)
{
    item->setDisplay(ui->cmbDisplay->currentIndex());
    // The selected row's data already is the answer: the whole display, the custom area, or the
    // null rectangle for off.
    item->setRecordRect(ui->cmbPersetArea->currentData().toRect());
    item->setCamera(ui->cmbPersetWebcam->currentIndex() != 0, ui->cmbPersetWebcam->currentData().toString());
    item->setRenderDevice(ui->cmbPersetSound->currentIndex() != 0, m_strRenderId);
    item->setCaptureDevice(ui->cmbPersetMic->currentIndex() != 0, m_strCaptureId);
    item->setMicFunction(ui->chbMicDenoise->isChecked(), ui->chbMicEnhance->isChecked());
    item->setDelays(m_dSpeakerDelay, m_dMicDelay);
    item->setSpeakerVolume(ui->sliderSound->value());
    item->setMicrophoneVolume(ui->sliderMicrophone->value());
    item->setMicPitch(m_nMicPitch);
    // The button carries the watermark's index as a property, set by showWatermark; -1 stands for
    // no watermark.
    item->setWatermarkIndex(ui->btnWatermark->property("index").toInt());
    if (item->saveInfo(apply))
        return true;
    showSaveFailure();
    return false;
}

// The edits stay in the window (Save stays available) and the file on disk
// keeps its previous version.
void DlgPerset::showSaveFailure()
{
    // onSavePreset turns the button off before it saves, so a failure has to turn it on again;
    // otherwise maybeSave would let the edits go without a question.
    ui->btnSavePerset->setEnabled(true);
    YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
        tr("The preset could not be saved. Please check that this folder can be written to and that the "
           "disk is not full, then save again:\n%1")
            .arg(QDir::toNativeSeparators(PersetRecord::presetFolder())),
        QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, false);
}

// Serves both Add buttons and the menu entry. Pending edits of the current preset are settled
// first, and cancelling there adds nothing.
void DlgPerset::onAddPreset()
{
    sendPresetEvent(QStringLiteral("click_add"));
    ui->stackedWidget->setCurrentWidget(ui->pagePreset);
    if (!maybeSave(ui->persetListWidget->currentItem()))
        return;
    // Selecting the new row below would ask about the old row a second time if the user had just
    // answered No, because Save is still on; with m_bReady off, maybeSave lets it pass.
    m_bReady = false;
    auto *info = new PersetInfo;
    // The same PersetInfo is handed to PersetRecord and to the list row. The row is made
    // afterwards, so that it shows the name the preset has by then.
    PersetRecord::instance()->addCustomPreset(info);
    auto *item = new PersetListItem(info);
    item->setText(info->PersetName);
    item->setToolTip(info->PersetName);
    ui->persetListWidget->addItem(item);
    ui->persetListWidget->setCurrentItem(item);
    setEditingEnabled(true);
    m_bReady = true;
    // Works on the current row, so the new one must already be selected. Cancelling the name
    // dialog keeps the preset under the name it was created with.
    onRenamePreset();
}

// Renames the current preset and saves it at once. Other edits in the window are not written with
// it, since only saveToItem copies the widgets into the preset.
void DlgPerset::onRenamePreset()
{
    PersetListItem *item = currentPresetItem();
    if (!item)
        return;
    PersetInfo *info = item->getPersetInfo();
    YkInputDialog dialog(this);
    dialog.setLabelText(tr("Please enter new name:"));
    dialog.setTextValue(info->PersetName);
    dialog.setMaxInputLength(128);
    if (dialog.exec() != 1)
        return;
    // A name of nothing but spaces becomes empty and leaves the old name unchanged.
    const QString text = dialog.textValue().trimmed();
    if (text.isEmpty())
        return;
    // The returned name can differ from the typed one, so the row, the tooltip, the preset and its
    // button all take this value and not the input.
    const QString name = PersetRecord::instance()->makeUniqueName(info->PersetUuid, text, 0);
    item->setToolTip(name);
    item->setText(elidedName(name, 0));
    item->setName(name);
    if (!item->saveInfo(false))
        showSaveFailure();
    PersetRecord::instance()->setPresetButtonName(info->PersetUuid, name);
}

void DlgPerset::onDeletePreset()
{
    PersetListItem *item = currentPresetItem();
    if (!item)
        return;
    if (YkMessageBox::warning(this, YkProductInfo::instance()->productName(),
            tr("Are you sure to delete this preset?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
            QMessageBox::Cancel, false)
        != QMessageBox::Yes)
        return;
    // Taking the row out makes the list choose another current row, and with m_bReady off the
    // handler does not offer to save the preset that is being deleted.
    m_bReady = false;
    QListWidget *list = ui->persetListWidget;
    const int row = list->row(item);
    // The preset is looked up through its row, so this comes before the row is deleted.
    PersetRecord::instance()->deletePreset(item->getPersetInfo());
    // takeItem hands the row over to the caller, who must delete it.
    delete list->takeItem(row);
    // The row that moved up into the gap is selected: deleting row 1 of three selects the former
    // row 2. Deleting the last row leaves no such neighbour, so the selection goes to row 0.
    if (row < list->count())
        list->setCurrentRow(row);
    else if (list->count() > 0)
        list->setCurrentRow(0);
    ui->btnSavePerset->setEnabled(false);
    if (list->count() == 0) {
        ui->stackedWidget->setCurrentWidget(ui->pageNoPreset);
        setEditingEnabled(false);
    }
    m_bReady = true;
}

// Loads the settings now in use into the editor as a starting point; the selected preset does not
// change until it is saved. The watermark index is taken separately from the watermark library.
void DlgPerset::onGetCurrent()
{
    m_bReady = false;
    // Kept in a member, because loadPresetInfo passes the pointer on to the audio option frames,
    // and it stays valid after this method returns.
    m_infoCurrent = ParameterInfo::instance()->getCurrentInfo();
    m_infoCurrent.nIndexWatermark = WaterMarkDataManage::instance()->m_nCurIndex;
    loadPresetInfo(&m_infoCurrent);
    m_bReady = true;
}

// Restores the default values of a newly constructed PersetInfo, not the last saved state of the
// selected preset. Like onGetCurrent, it changes only the editor.
void DlgPerset::onRestore()
{
    m_bReady = false;
    m_infoRestore = PersetInfo();
    loadPresetInfo(&m_infoRestore);
    m_bReady = true;
}

void DlgPerset::onSavePreset()
{
    PersetListItem *item = currentPresetItem();
    if (!item)
        return;
    // Off before saving, so that after a successful apply the close below finds nothing pending
    // and closes without a question.
    ui->btnSavePerset->setEnabled(false);
    // Both buttons share this slot and are told apart by the sender, so it has to be reached
    // through their signals. After a failed apply the window stays open with the edits.
    if (sender() == ui->btnSaveApply) {
        sendPresetEvent(QStringLiteral("click_apply"));
        if (saveToItem(item, true))
            close();
        return;
    }
    saveToItem(item, false);
}

// Saving as full screen uses the rectangle in row 0, so it has to follow the selected display. The
// custom area in row 1 is left as it is.
void DlgPerset::onCmbDisplay(int n)
{
    ui->cmbPersetArea->setItemData(0, DeviceQueries::instance()->getDisplaySizeRect(n));
}

// Row 0 is "OFF", where the device options and the volume have no use.
void DlgPerset::onPersetSoundChanged(int n)
{
    ui->frmSpeakerOption->setEnabled(n != 0);
    ui->sliderSound->setEnabled(n != 0);
}

void DlgPerset::onCmbMic(int n)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->chbMicDenoise, ui->chbMicEnhance, ui->frmMicOption, ui->sliderMicrophone})
        w->setEnabled(n != 0);
}

// Called when one of the two audio option frames reports a change. It reads the values back from
// the shared settings and device queries into the editor, from where a later save puts them in the
// preset.
void DlgPerset::onUpdateAudioOptionInfo()
{
    ParameterInfo *model = ParameterInfo::instance();
    ui->chbMicDenoise->setChecked(model->isMicNoise());
    ui->chbMicEnhance->setChecked(model->isMicEnhance());
    m_strRenderId = model->getAudioRenderID();
    m_strCaptureId = model->getAudioCaptureID();
    const AudioOption option = model->getAudioOption();
    // The settings hold milliseconds and the preset holds seconds: 250 becomes 0.25. Dividing by
    // 1000.0 and not 1000 keeps the fraction.
    m_dSpeakerDelay = option.speakerDelayMs / 1000.0;
    m_dMicDelay = option.micDelayMs / 1000.0;
    DeviceQueries *devices = DeviceQueries::instance();
    devices->getMicPitch(&m_nMicPitch);
    float level = 0;
    devices->getRecordVolume(0, &level);
    ui->sliderSound->setValue(int(level));
    // Reset so that a query that sets nothing shows 0 and not the speaker's level.
    level = 0;
    devices->getRecordVolume(1, &level);
    ui->sliderMicrophone->setValue(int(level));
}

// Starts the on-screen area picker when the user chooses "Custom"; the other rows need no picking.
// The window stays hidden until setCustomRect brings it back.
void DlgPerset::getVideoRect(int nIndex)
{
    if (nIndex != 1 || !m_bReady)
        return;
    hide();
    delete m_pPrintResolution;
    m_pPrintResolution = new GwPrintResolution(nullptr);

    QRect display;
    DeviceQueries::instance()->getCurDisplayRect(display);
    QMenu menu;
    // Each entry with a size carries it as plain "width x height" in its icon text, apart from the
    // visible text, which changes with the language.
    menu.addAction(tr("Full screen"))
        ->setIconText(QStringLiteral("%1x%2").arg(display.width()).arg(display.height()));
    menu.addAction(tr("Custom"));
    menu.addAction(tr("1920x1080(1080P)"))->setIconText(QStringLiteral("1920x1080"));
    menu.addAction(tr("1280x720(720P)"))->setIconText(QStringLiteral("1280x720"));
    menu.addAction(tr("854x480(480P)"))->setIconText(QStringLiteral("854x480"));
    menu.addAction(tr("1024x768"))->setIconText(QStringLiteral("1024x768"));
    menu.addAction(tr("640x480"))->setIconText(QStringLiteral("640x480"));
    m_pPrintResolution->setMenu(&menu);
    m_pPrintResolution->startSelect();
    // Queued, because setCustomRect deletes the picker: a direct call would destroy the object
    // while it is still sending its own signal.
    connect(m_pPrintResolution, &GwPrintResolution::finishedSelect, this, &DlgPerset::setCustomRect,
        Qt::QueuedConnection);
}

// Takes the picker's result. An index of -1 leaves the display as it was; any other selects that
// display first, which also updates the full-screen row.
void DlgPerset::setCustomRect(int idx, QRect rc)
{
    if (idx != -1)
        ui->cmbDisplay->setCurrentIndex(idx);
    delete m_pPrintResolution;
    m_pPrintResolution = nullptr;
    if (!m_bReady)
        return;
    // Shown before the rectangle is checked, so that the window also returns when nothing was
    // picked. A null rectangle keeps the former custom area.
    show();
    if (rc.isNull())
        return;
    setCustomArea(rc);
}

void DlgPerset::initWatermarkMenu()
{
    m_pWaterMarkMenu = new WhaterMarkMenuDlg(this);
    connect(m_pWaterMarkMenu, &WhaterMarkMenuDlg::sigBtnAMWaterMarkClicked, this,
        &DlgPerset::onAMWaterMarkClicked);
    connect(m_pWaterMarkMenu, &WhaterMarkMenuDlg::sigPopViewListItemClicked, this,
        &DlgPerset::onPopViewListItemClicked);
}

// Opens the watermark list under the button with the preset's current choice passed in. exec
// blocks until the popup closes, which showWatermark or onAMWaterMarkClicked brings about through
// accept.
void DlgPerset::onShowWhaterMarkMenuDlg()
{
    if (!m_pWaterMarkMenu)
        return;
    m_pWaterMarkMenu->loadList(ui->btnWatermark->property("index").toInt());
    ui->btnWatermark->clearFocus();
    WaterMarkDataManage::adjustPopupPos(m_pWaterMarkMenu, ui->btnWatermark, ui->btnWatermark->rect());
    m_pWaterMarkMenu->exec();
}

void DlgPerset::onPopViewListItemClicked(int index, QString qsName, int oldIndex)
{
    Q_UNUSED(oldIndex);
    // A call through the popup's signal has a sender, which marks the choice as the user's and
    // turns Save on.
    showWatermark(index, qsName, sender() != nullptr);
}

void DlgPerset::showWatermark(int index, const QString &qsName, bool byUser)
{
    if (byUser)
        ui->btnSavePerset->setEnabled(true);
    ui->btnWatermark->setProperty("index", index);
    // The full text is kept beside the visible one, because the visible one may be shortened and
    // has to be worked out again at each resize.
    ui->btnWatermark->setProperty(
        "fullText", index == -1 ? tr("Record Watermark (OFF)") : qsName + tr(" (ON)"));
    fitWatermarkText();
    // Ends the popup's exec loop once a choice has been made; while a preset is loading, the popup
    // is not open and nothing happens.
    if (m_pWaterMarkMenu && m_pWaterMarkMenu->isVisible())
        m_pWaterMarkMenu->accept();
}

void DlgPerset::fitWatermarkText()
{
    const QString text = ui->btnWatermark->property("fullText").toString();
    // Leaves 35 pixels, scaled by the zoom, free of text. At zoom 1 a button 240 wide leaves 205,
    // so a text of 260 is shortened and one of 200 is shown whole.
    const int limit = int(ui->btnWatermark->width() - YkResourceMgr::getZoomDPI() * 35);
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(text) <= limit) {
        ui->btnWatermark->setText(text);
        ui->btnWatermark->setToolTip(QString());
    } else {
        // Cutting in the middle keeps the end of the text, so the " (ON)" stays visible. The
        // tooltip then gives the whole text, and a text that fits has none.
        ui->btnWatermark->setText(metrics.elidedText(text, Qt::ElideMiddle, limit));
        ui->btnWatermark->setToolTip(text);
    }
}

// Replaces this window with the watermark manager. The manager is shown without blocking, so its
// outcome arrives later in onWatermarkManageFinished.
void DlgPerset::onAMWaterMarkClicked()
{
    if (m_pWaterMarkMenu && m_pWaterMarkMenu->isVisible())
        m_pWaterMarkMenu->accept();
    m_pWaterMarkManage = new DlgWatermarkManage(this);
    hide();
    m_pWaterMarkManage->adjuestDlgSizeAndShow(this);
    m_pWaterMarkManage->show();
    m_pWaterMarkManage->initDialog();
    connect(m_pWaterMarkManage, &QDialog::finished, this, &DlgPerset::onWatermarkManageFinished);
}

void DlgPerset::onWatermarkManageFinished()
{
    DlgWatermarkManage *manager = m_pWaterMarkManage;
    if (!manager)
        return;
    // A manager closed without accepting may still have saved changes along the way, so its own
    // flag counts as well.
    if (manager->result() == QDialog::Accepted || manager->m_bSaved) {
        // The library's current index already follows rows the manager
        // deleted or moved.
        WaterMarkDataManage *library = WaterMarkDataManage::instance();
        const int idx = manager->m_bApplyChoice ? manager->m_nSelIndex : library->m_nCurIndex;
        ui->btnSavePerset->setEnabled(true);
        m_pWaterMarkMenu->loadList(idx);
        // The button changes only if the user applied a choice. Otherwise just the popup's list is
        // refreshed.
        if (manager->m_bApplyChoice)
            showWatermark(idx, library->getWaterMarkName(idx), false);
        library->saveWaterMarkDataFile();
    }
    // This runs inside the manager's own finished signal, so it must not be deleted on the spot.
    // Clearing the pointer makes a repeated signal return at the top.
    manager->deleteLater();
    m_pWaterMarkManage = nullptr;
    show();
}

void DlgPerset::lstLeftMenuShow()
{
    // Uses the position that eventFilter stored just before it opened the menu. Over empty space
    // there is no row, and only Add remains available.
    const bool onRow = ui->persetListWidget->itemAt(m_ptMenuPos) != nullptr;
    m_pActAdd->setEnabled(true);
    m_pActRename->setEnabled(onRow);
    m_pActDelete->setEnabled(onRow);
}

bool DlgPerset::eventFilter(QObject *watched, QEvent *event)
{
    // The text is fitted again once the button has its real width (it is
    // first set while the window is still being built).
    if (watched == ui->btnWatermark && event->type() == QEvent::Resize)
        fitWatermarkText();
    // The names are shortened to the list's width, which it has only once
    // laid out (and again at each resize).
    if (watched == ui->persetListWidget && event->type() == QEvent::Resize)
        refreshItemNames();
    // Returning true keeps the box from acting on the wheel, and ignoring the event leaves it
    // unaccepted, so that it can go on to the parent.
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched)) {
        event->ignore();
        return true;
    }
    if (watched == ui->persetListWidget && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // Stored before popup is called, because the menu's aboutToShow handler reads it to find
        // the row under the mouse.
        m_ptMenuPos = menuEvent->pos();
        m_pListMenu->popup(menuEvent->globalPos());
    }
    return YkDialogBase::eventFilter(watched, event);
}

// Escape goes through close, and so through the save question in closeEvent; the standard dialog
// handling would reject at once. Other keys are ignored, so Enter does not press a default button.
void DlgPerset::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}

// The single place where closing can be stopped: cancelling the question or a failed save keeps
// the window open. Otherwise the dialog ends through reject, also after a successful apply, so its
// result does not tell whether a preset was applied.
void DlgPerset::closeEvent(QCloseEvent *event)
{
    if (maybeSave(ui->persetListWidget->currentItem())) {
        reject();
        event->accept();
        return;
    }
    event->ignore();
}
