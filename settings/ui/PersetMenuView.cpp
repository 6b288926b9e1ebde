/*
 * Builds the preset drop-down once per store and keeps it in step as presets come and go. The
 * constructor fills the panel in display order and wraps it in a widget action, which is what lets
 * a QMenu show it. Buttons are found by preset id through a hash, and each carries the same id as
 * a property, so a click leads back to the store. The Manage button opens a separate top-level
 * dialog, whose start and end are announced through the store's signals.
 */
#include "settings/ui/PersetMenuView.h"

#include "Framework/YkResourceMgr.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetInfo.h"
#include "settings/PersetRecord.h"
#include "settings/ui/DlgPerset.h"
#include "settings/ui/GwMenu.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The menu's texts keep the store's translation context.
QString text(const char *pText)
{
    return QCoreApplication::translate("PersetRecord", pText);
}

const char *const kDefault = QT_TRANSLATE_NOOP("PersetRecord", "Default");
const char *const kCustom = QT_TRANSLATE_NOOP("PersetRecord", "Custom");
const char *const kNoCustom
    = QT_TRANSLATE_NOOP("PersetRecord", "Click \"Manage\" button to add your custom recording preset.");

// The widest a preset's name is shown at 100 %: the built-in names fit whole,
// and only a long custom name ends in an ellipsis. The panel grows to the
// widest button, so the name never has to fit the panel's first width.
const int kMaxNameWidth = 200;

} // namespace

void PersetMenuView::install()
{
    PersetRecord::setViewFactory([](PersetRecord *pStore) { return new PersetMenuView(pStore); });
}

PersetMenuView::PersetMenuView(PersetRecord *pStore)
    : QObject(nullptr)
    , m_pStore(pStore)
{
    m_pMenu = new QMenu;
    m_pPanel = new GwMenu(m_pMenu, false);
    // Polishing normally waits for the first show; forcing it here gives the panel its style
    // before the widgets below are added.
    m_pPanel->ensurePolished();
    connect(m_pPanel, &GwMenu::buttonClicked, this, &PersetMenuView::onPresetButtonClicked);
    connect(m_pPanel, &GwMenu::manageClicked, this, &PersetMenuView::onManageClicked);

    m_pDefaultLabel = new QLabel(text(kDefault));
    m_pPanel->addItemWidget(createGroupHeader(m_pDefaultLabel));
    for (const QUuid &uuid : pStore->getBuiltinPresets())
        addPresetButton(uuid, pStore->getPresetName(uuid));

    m_pCustomLabel = new QLabel(text(kCustom));
    m_pPanel->addItemWidget(createGroupHeader(m_pCustomLabel));
    for (const PersetInfo *pInfo : pStore->getCustomPresets()) {
        const QUuid uuid = pInfo->PersetUuid;
        addPresetButton(uuid, pStore->getPresetName(uuid));
    }
    // Comes after the custom buttons because the hint is added to the panel like any other item
    // and belongs under the "Custom" header.
    setNoCustomHint(pStore->hasNoCustomHint());

    auto *action = new QWidgetAction(m_pMenu);
    // The action takes ownership of the panel and the menu owns the action, so deleting the menu
    // frees the whole tree.
    action->setDefaultWidget(m_pPanel);
    m_pMenu->addAction(action);
}

PersetMenuView::~PersetMenuView()
{
    // The dialog is created without a parent, so nothing else frees it; deleting a null pointer is
    // fine when none is open.
    delete m_pManageDlg;
    delete m_pMenu;
}

QFrame *PersetMenuView::createGroupHeader(QLabel *pLabel)
{
    auto *frame = new QFrame(m_pPanel);
    frame->setObjectName(QStringLiteral("frmMenuGroupNameBg"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label arrives without a parent; from here the frame owns it, while the view keeps its
    // pointer for retranslate.
    pLabel->setParent(frame);
    pLabel->setObjectName(QStringLiteral("lblMenuGroupName"));
    layout->addWidget(pLabel);
    auto *line = new QFrame(frame);
    line->setObjectName(QStringLiteral("groupline"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    return frame;
}

void PersetMenuView::setNoCustomHint(bool bShown)
{
    if (!bShown) {
        if (!m_pNoCustomFrame)
            return;
        m_pPanel->removeItemWidget(m_pNoCustomFrame);
        m_pNoCustomFrame = nullptr;
        // The label is a child of the frame, so its pointer must go too; retranslate tests it
        // before setting the text.
        m_pNoCustomLabel = nullptr;
        return;
    }
    if (m_pNoCustomFrame)
        return;
    m_pNoCustomFrame = new QFrame(m_pPanel);
    m_pNoCustomFrame->setObjectName(QStringLiteral("frmNoCustom"));
    auto *layout = new QVBoxLayout(m_pNoCustomFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pNoCustomLabel = new QLabel(text(kNoCustom), m_pNoCustomFrame);
    m_pNoCustomLabel->setObjectName(QStringLiteral("lblNoCustom"));
    m_pNoCustomLabel->setWordWrap(true);
    layout->addWidget(m_pNoCustomLabel);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pPanel->addItemWidget(m_pNoCustomFrame);
}

QString PersetMenuView::elided(QPushButton *button, const QString &strName) const
{
    const int width = YkResourceMgr::zoomedPixels(kMaxNameWidth);
    return button->fontMetrics().elidedText(strName, Qt::ElideRight, width);
}

void PersetMenuView::addPresetButton(const QUuid &uuid, const QString &strName)
{
    const RecordType type = PersetRecord::getPresetType(uuid);
    auto *button = new QPushButton(m_pPanel);
    button->setObjectName(QStringLiteral("btnMenuPreset_") + PersetRecord::recordTypeName(type));
    // These three types act as plain push buttons: a click still reaches the store, but leaves no
    // check mark behind. setSchedulerMode changes this for the camera.
    const bool notCheckable
        = type == RecordType_ScreenCapture || type == RecordType_Camera || type == RecordType_Phone;
    button->setCheckable(!notCheckable);
    button->setToolTip(strName);
    button->setText(elided(button, strName));
    button->setFocusPolicy(Qt::NoFocus);
    // onPresetButtonClicked reads this property back to learn which preset was clicked, so both
    // places must use the same key.
    button->setProperty("Uuid", uuid);
    m_pPanel->addPresetButton(button);
    m_hashButtons.insert(uuid, button);
}

void PersetMenuView::removePresetButton(const QUuid &uuid)
{
    // take drops the hash entry before the panel removes the button, so later lookups can't return
    // a stale pointer; an unknown id yields null and is ignored.
    if (QPushButton *button = m_hashButtons.take(uuid))
        m_pPanel->removePresetButton(button);
}

void PersetMenuView::setPresetButtonName(const QUuid &uuid, const QString &strName)
{
    QPushButton *button = m_hashButtons.value(uuid, nullptr);
    if (!button)
        return;
    button->setToolTip(strName);
    button->setText(elided(button, strName));
}

void PersetMenuView::checkPresetButton(const QUuid &uuid)
{
    // Qt ignores setChecked on a button that isn't checkable, so the plain push buttons stay
    // unmarked.
    if (QPushButton *button = m_hashButtons.value(uuid, nullptr))
        button->setChecked(true);
}

QPushButton *PersetMenuView::button(int type) const
{
    return m_hashButtons.value(PersetRecord::presetUuid(RecordType(type)), nullptr);
}

void PersetMenuView::retranslate()
{
    // The hint exists only while it is shown, whereas both header labels live as long as the menu.
    // Button names aren't touched here; they change through setPresetButtonName.
    if (m_pNoCustomLabel)
        m_pNoCustomLabel->setText(text(kNoCustom));
    m_pCustomLabel->setText(text(kCustom));
    m_pDefaultLabel->setText(text(kDefault));
}

void PersetMenuView::setSchedulerMode(bool bOn)
{
    if (QPushButton *capture = button(RecordType_ScreenCapture))
        capture->setVisible(!bOn);
    // The camera button stays visible in both modes and only becomes checkable in scheduler mode.
    // Qt clears the check mark when this setting changes, so a mark has to be set after the
    // switch.
    if (QPushButton *webcam = button(RecordType_Camera))
        webcam->setCheckable(bOn);
    if (QPushButton *phone = button(RecordType_Phone))
        phone->setVisible(!bOn);
    if (QPushButton *last = button(RecordType_Last))
        last->setVisible(!bOn);
}

void PersetMenuView::onPresetButtonClicked(QAbstractButton *button)
{
    // A click on a widget embedded in a menu doesn't close the menu, so it is hidden by hand
    // before the store acts. Without a button the store gets a null id.
    m_pMenu->hide();
    m_pStore->onPresetButtonClicked(button ? button->property("Uuid").toUuid() : QUuid());
}

void PersetMenuView::onManageClicked()
{
    emit m_pStore->sigCreateManage();
    m_pManageDlg = new DlgPerset(nullptr);
    // Queued, so the handler runs from the event loop, once the dialog's own closing code has
    // returned.
    connect(m_pManageDlg, &QDialog::finished, this, &PersetMenuView::onManageFinished, Qt::QueuedConnection);
    m_pManageDlg->show();
}

void PersetMenuView::onManageFinished()
{
    // closeManageDialog may have deleted the dialog while the queued call was waiting.
    if (!m_pManageDlg)
        return;
    m_pManageDlg->hide();
    m_pManageDlg->deleteLater();
    // Cleared before the signal, so a listener that asks for manageDialog() gets null and not a
    // dialog about to be deleted.
    m_pManageDlg = nullptr;
    emit m_pStore->sigDestoryManage();
}

void PersetMenuView::showManageDialog()
{
    if (!m_pManageDlg)
        return;
    // show brings back a dialog that closeManageDialog merely hid; the other two calls put an
    // already visible one in front.
    m_pManageDlg->show();
    m_pManageDlg->raise();
    m_pManageDlg->activateWindow();
}

void PersetMenuView::closeManageDialog(bool bDestroy)
{
    if (!m_pManageDlg)
        return;
    // A running area selection is ended first, whatever happens to the dialog next. With bDestroy
    // the dialog is deleted at once and this method emits no sigDestoryManage; otherwise it is
    // hidden only if the isHideMain setting is on, and stays open if not.
    m_pManageDlg->closeCustomSelect();
    if (bDestroy) {
        delete m_pManageDlg;
        m_pManageDlg = nullptr;
    } else if (ParameterInfo::instance()->isHideMain()) {
        m_pManageDlg->hide();
    }
}
