// The mini bar's buttons and menus: the display, camera and sound choices,
// the preset button, the borrowed menus and the target buttons.
#include "recording/mini/GwFloatWindow.h"

#include "ui_GwFloatWindow.h"

#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "Framework/YkResourceMgr.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "uikit/UiKitZoom.h"

#include <QButtonGroup>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QWidgetAction>

namespace {
// setRecordMode compares its argument with these values. Any value not listed here, such as the
// initial 0, takes its last branch, where the display buttons are offered.
constexpr int kModeAudio = 1;
constexpr int kModeGame = 2;
constexpr int kModePhone = 3;
constexpr int kModeWebcam = 4;
constexpr int kModeWindow = 5;
// Size at 100 %; setTargetIcon scales it by the current zoom before use.
const QSize kTargetIconSize(80, 80);
// Property that carries an entry's value on both the radio button and its action. Display entries
// store an int there, camera entries a string, so a lookup must use the type of its own menu.
const char *const kIndex = "Index";
// Stored value of the camera menu's first entry. It is not translated, unlike the label, so
// comparisons with it hold in every language.
const char *const kCameraOff = "OFF";

QMenu *newRadioMenu(QWidget *pParent, const char *pszName)
{
    auto *pMenu = new QMenu(pParent);
    pMenu->setObjectName(pszName);
    return pMenu;
}
} // namespace

// The context menu's actions must exist before this runs: btnbackToMainWin is wired to
// m_pActShowMain, and Qt refuses a connection to a null receiver.
void GwFloatWindow::connectButtons()
{
    connect(m_pUi->btnStart, &QToolButton::clicked, this, &GwFloatWindow::start);
    connect(m_pUi->btnPersetMenu, &QToolButton::clicked, m_pUi->btnPersetMenu, &QToolButton::showMenu);
    connect(m_pUi->btnbackToMainWin, &QToolButton::clicked, m_pActShowMain, &QAction::trigger);
    connect(m_pUi->btnOptions, &QToolButton::clicked, this, &GwFloatWindow::showOptions);
    connect(m_pUi->btnHistory, &QToolButton::clicked, this, &GwFloatWindow::showHistory);
    connect(m_pUi->btnSnapshot, &QToolButton::clicked, this, [this]() {
        RecordHost::instance()->sendEventById(0x4206);
        emit snapshot();
    });
    // toggled also fires when code changes the check state, so the tip and picture follow changes
    // that no click caused.
    connect(m_pUi->btnMoniter, &QToolButton::toggled, this, &GwFloatWindow::updateStateTips);
    connect(m_pUi->btnCamera, &QToolButton::toggled, this, &GwFloatWindow::updateStateTips);
    connect(m_pUi->btnMoniter, &QToolButton::clicked, this, &GwFloatWindow::onMonitorClicked);
    connect(m_pUi->btnMoniterOff, &QToolButton::clicked, this, &GwFloatWindow::onMonitorClicked);
    connect(m_pUi->btnCamera, &QToolButton::clicked, this, &GwFloatWindow::onCameraClicked);
    connect(m_pUi->btnCameraOff, &QToolButton::clicked, this, &GwFloatWindow::onCameraClicked);
    // One handler serves all four buttons. Each connection captures its own button, from which
    // onSoundButton works out both the source and the wanted state.
    for (QToolButton *pButton :
         {m_pUi->btnSpeaker, m_pUi->btnSpeakerOff, m_pUi->btnMicrophone, m_pUi->btnMicrophoneOff})
        connect(pButton, &QToolButton::clicked, this, [this, pButton]() { onSoundButton(pButton); });
    DeviceManager *pDevices = DeviceManager::instance();
    connect(pDevices, &DeviceManager::cameraDeviceChanged, this, &GwFloatWindow::buildCameraMenu);
    // The signal's argument arrives as bRender, so only the pair of buttons for the changed kind
    // of device is refreshed.
    connect(pDevices, &DeviceManager::audioDeviceChanged, this, &GwFloatWindow::updateAudioButtons);
    connect(CameraManager::instance(), &CameraManager::canUseCamera, this, &GwFloatWindow::onCanUseCamera);
}

// ---- Radio entries ----------------------------------------------------------------

QRadioButton *GwFloatWindow::addRadioEntry(QMenu *pMenu, QButtonGroup *pGroup, const QString &strText,
                                           const QVariant &index)
{
    // Builds one menu row from a radio button inside a widget action. The action takes ownership
    // of the button as its default widget, and the group makes the rows exclusive and reports
    // clicks through buttonClicked.
    auto *pEntry = new QRadioButton(strText, pMenu);
    pEntry->setProperty(kIndex, index);
    // Without focus, clicking the entry does not take keyboard focus away from the open menu.
    pEntry->setFocusPolicy(Qt::NoFocus);
    pGroup->addButton(pEntry);
    auto *pAction = new QWidgetAction(pMenu);
    pAction->setDefaultWidget(pEntry);
    // The value is repeated on the action, but clickRadioEntry and checkEntry read it from the
    // radio button.
    pAction->setProperty(kIndex, index);
    pMenu->addAction(pAction);
    // A choice closes the menu like a plain entry does.
    connect(pEntry, &QRadioButton::clicked, pMenu, &QMenu::close);
    return pEntry;
}

// A click on the free end of an entry's row reaches the menu, which triggers
// the entry's action: it counts as a click on the entry.
bool GwFloatWindow::clickRadioEntry(QAction *pAction)
{
    auto *pWidgetAction = qobject_cast<QWidgetAction *>(pAction);
    auto *pEntry = pWidgetAction ? qobject_cast<QRadioButton *>(pWidgetAction->defaultWidget()) : nullptr;
    // Separators, plain actions and widget actions without an index end here with false, which
    // lets onMonitorMenuAction go on to treat them as borrowed entries.
    if (!pEntry || !pEntry->property(kIndex).isValid())
        return false;
    // click() runs the same route as a direct click: the menu closes and the group's buttonClicked
    // reaches the handler of that menu.
    pEntry->click();
    return true;
}

QRadioButton *GwFloatWindow::checkedEntry(QButtonGroup *pGroup)
{
    // Null when no entry of the group is checked, so callers test the result before reading its
    // index.
    return qobject_cast<QRadioButton *>(pGroup->checkedButton());
}

// Checks the entry of that index without telling anyone.
void GwFloatWindow::checkEntry(QButtonGroup *pGroup, const QVariant &index)
{
    // An index that matches no entry leaves the present choice untouched. onCanUseCamera relies on
    // this when it checks OFF first and the device second.
    for (QAbstractButton *pEntry : pGroup->buttons()) {
        if (pEntry->property(kIndex) == index) {
            // The blocker silences this entry's own signals only. The exclusive group is told by a
            // direct call, so the previously checked entry is still cleared.
            const QSignalBlocker blocker(pEntry);
            pEntry->setChecked(true);
            return;
        }
    }
}

// ---- Display menu -----------------------------------------------------------------

void GwFloatWindow::buildMonitorMenu()
{
    // Must run before setMenus, which appends the region entries only if this menu exists.
    // Displays are listed once here, with OFF as -1 and the displays from 0 up: two displays give
    // the indexes -1, 0 and 1.
    m_pMonitorMenu = newRadioMenu(this, "miniMoniterMenu");
    m_pMonitorGroup = new QButtonGroup(m_pMonitorMenu);
    addRadioEntry(m_pMonitorMenu, m_pMonitorGroup, tr("OFF"), -1);
    const int nDisplays = scGetDisplayCount();
    for (int i = 0; i < nDisplays; ++i)
        addRadioEntry(m_pMonitorMenu, m_pMonitorGroup, DeviceManager::instance()->getDisplayName(i), i);
    connect(m_pMonitorGroup, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
            &GwFloatWindow::onMonitorEntry);
    // The borrowed entries show while this menu is open; those the home
    // window keeps hidden are hidden again once it closes.
    connect(m_pMonitorMenu, &QMenu::aboutToShow, this, [this]() {
        // The region menu belongs to the home window and may be gone by now; the guarded pointer
        // is then null and nothing is touched.
        if (m_pRegionMenu) {
            for (QAction *pAction : m_pRegionMenu->actions())
                pAction->setVisible(true);
        }
    });
    connect(m_pMonitorMenu, &QMenu::aboutToHide, this, [this]() {
        for (QAction *pAction : m_lstHiddenAtHome)
            pAction->setVisible(false);
    });
    connect(m_pMonitorMenu, &QMenu::triggered, this, &GwFloatWindow::onMonitorMenuAction);
    // Both buttons share one menu, so the choice is the same whichever of them is visible.
    m_pUi->btnMoniter->setMenu(m_pMonitorMenu);
    m_pUi->btnMoniterOff->setMenu(m_pMonitorMenu);
}

void GwFloatWindow::onMonitorEntry(QAbstractButton *pEntry)
{
    // The sign decides: -1 switches the display off, while 0 or more switches it on and names the
    // display.
    const int nIndex = pEntry->property(kIndex).toInt();
    const bool bOn = nIndex >= 0;
    m_pUi->btnMoniter->setChecked(bOn);
    // The argument is the new on state: true for a display, false for OFF. The switch is announced
    // before the display index, and OFF sends no index at all.
    emit switchOffMoniter(bOn);
    if (bOn)
        emit changeMoniter(nIndex);
    setRegionActionsEnabled(bOn);
    updateStateTips();
}

// The region menu reports its own actions to the home window; anything else
// chosen here goes there through the bar.
void GwFloatWindow::onMonitorMenuAction(QAction *pAction)
{
    // Radio rows are handled first, because their click already reaches onMonitorEntry; passing
    // them on as well would report the choice twice.
    if (clickRadioEntry(pAction))
        return;
    if (m_pRegionMenu && m_pRegionMenu->actions().contains(pAction))
        return;
    emit actionTriggeredFromFloatWindow(pAction);
}

// The button shows the display menu; whatever the menu leaves chosen is what
// the button shows afterwards, also when it was closed without a choice.
void GwFloatWindow::onMonitorClicked()
{
    // showMenu returns only once the menu has closed, so the lines below see the final choice.
    // They also undo the toggle that the click itself made on a checkable button.
    m_pUi->btnMoniter->showMenu();
    const QRadioButton *pChosen = checkedEntry(m_pMonitorGroup);
    m_pUi->btnMoniter->setChecked(pChosen && pChosen->property(kIndex).toInt() >= 0);
    updateStateTips();
}

void GwFloatWindow::setRegionActionsEnabled(bool bEnabled)
{
    // The enabled state belongs to the action and not to a menu, so the same entries also turn
    // grey or active in the home window's menu.
    if (!m_pRegionMenu)
        return;
    for (QAction *pAction : m_pRegionMenu->actions())
        pAction->setEnabled(bEnabled);
}

void GwFloatWindow::checkDisplayEntry(bool bOn)
{
    // The engine is asked which display is captured. If it answers 1, the second display's entry
    // is checked; an index that is not listed changes nothing.
    checkEntry(m_pMonitorGroup, bOn ? scGetCaptureDisplayIndex() : -1);
}

// Shows a state that was decided elsewhere. It emits neither switchOffMoniter nor changeMoniter,
// so the shell can call it in answer to a change without starting another one.
void GwFloatWindow::setDisplayChecked(bool bChecked)
{
    m_pUi->btnMoniter->setChecked(bChecked);
    checkDisplayEntry(bChecked);
    updateStateTips();
}

// ---- Camera menu ------------------------------------------------------------------

void GwFloatWindow::buildCameraMenu()
{
    // The menu, its group and their connections are made once; later calls replace only the
    // entries. The first call must come before onCanUseCamera, onCameraClicked or anything else
    // that reads m_pCameraGroup.
    if (!m_pCameraMenu) {
        m_pCameraMenu = newRadioMenu(this, "miniCameraMenu");
        m_pCameraGroup = new QButtonGroup(m_pCameraMenu);
        connect(m_pCameraGroup, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
                &GwFloatWindow::onCameraEntry);
        connect(m_pCameraMenu, &QMenu::triggered, this, &GwFloatWindow::clickRadioEntry);
    }
    // Both loops walk a copy of the list, so removing while iterating is fine. deleteLater keeps
    // each object alive until the event loop runs again, in case one of them is still delivering a
    // signal.
    for (QAction *pAction : m_pCameraMenu->actions()) {
        m_pCameraMenu->removeAction(pAction);
        pAction->deleteLater();
    }
    for (QAbstractButton *pEntry : m_pCameraGroup->buttons()) {
        m_pCameraGroup->removeButton(pEntry);
        pEntry->deleteLater();
    }
    addRadioEntry(m_pCameraMenu, m_pCameraGroup, tr("OFF"), QString(kCameraOff));
    // The name is only the label; the device id is the value that gets compared and stored.
    for (const CameraDeviceInfo &info : DeviceManager::instance()->getCameraList()) {
        addRadioEntry(m_pCameraMenu, m_pCameraGroup, QString::fromUtf16(info.name), QString::fromUtf16(info.id));
    }
    // A rebuilt list starts at OFF. The configured device is checked again when onCanUseCamera
    // receives state 0.
    m_pUi->btnCamera->setChecked(false);
    checkEntry(m_pCameraGroup, QString(kCameraOff));
    m_pUi->btnCamera->setMenu(m_pCameraMenu);
    m_pUi->btnCameraOff->setMenu(m_pCameraMenu);
    updateStateTips();
}

void GwFloatWindow::onCameraEntry(QAbstractButton *pEntry)
{
    const QString strId = pEntry->property(kIndex).toString();
    if (strId == kCameraOff) {
        m_pUi->btnCamera->setChecked(false);
        emit switchOffCamera(false);
    } else {
        m_pUi->btnCamera->setChecked(true);
        // With the webcam already enabled, only the device is exchanged. Otherwise the id is
        // stored first and the switch announced afterwards, so that whoever handles
        // switchOffCamera(true) already finds the chosen device in the parameters.
        if (ParameterInfo::instance()->isCameraEnable()) {
            CameraManager::instance()->onChangeCamera(strId);
        } else {
            ParameterInfo::instance()->setCameraDeviceID(strId);
            emit switchOffCamera(true);
        }
    }
    updateStateTips();
}

void GwFloatWindow::onCameraClicked()
{
    if (scGetCameraCount() < 1)
        RecordHost::instance()->warning(this, tr("No camera found, please eusure that the camera is on and working."));
    else
        m_pUi->btnCamera->showMenu();
    // Runs after the warning as well as after the menu: the click may have toggled the button, and
    // the chosen entry decides what it shows. No chosen entry counts as off.
    const QRadioButton *pChosen = checkedEntry(m_pCameraGroup);
    m_pUi->btnCamera->setChecked(pChosen && pChosen->property(kIndex).toString() != kCameraOff);
    updateStateTips();
}

void GwFloatWindow::onCanUseCamera(int nState)
{
    QToolButton *pOn = m_pUi->btnCamera;
    QToolButton *pOff = m_pUi->btnCameraOff;
    switch (nState) {
    case 0:
        pOn->setVisible(true);
        pOn->setChecked(true);
        pOff->setVisible(false);
        // OFF is checked first as the fallback: if the configured device is not in the list, the
        // second call finds no entry and OFF stays chosen.
        checkEntry(m_pCameraGroup, QString(kCameraOff));
        checkEntry(m_pCameraGroup, ParameterInfo::instance()->getCameraOption().deviceId);
        break;
    case 1:
        pOn->setVisible(true);
        pOn->setChecked(false);
        pOff->setVisible(false);
        checkEntry(m_pCameraGroup, QString(kCameraOff));
        break;
    case 2:
        // Only the visible button changes here; the check state and the chosen entry stay for a
        // later state.
        pOff->setVisible(true);
        pOn->setVisible(false);
        break;
    case 3:
        // In audio mode setRecordMode has hidden btnCamera in favour of the off button, and this
        // state must not bring it back.
        if (m_nRecordMode != kModeAudio) {
            pOn->setVisible(true);
            pOff->setVisible(false);
        }
        break;
    default:
        break;
    }
    updateStateTips();
}

// ---- Sound buttons ----------------------------------------------------------------

void GwFloatWindow::setAudioMenus(QMenu *pAudioMenu, QMenu *pMicMenu)
{
    m_pAudioMenu = pAudioMenu;
    m_pMicMenu = pMicMenu;
    pAudioMenu->setObjectName("AudioMenu");
    pMicMenu->setObjectName("MicMenu");
    for (QMenu *pMenu : {pAudioMenu, pMicMenu}) {
        // The menus are known here only as QMenu, so the signal is looked up by name and a menu
        // without it is skipped. The bool is dropped, since showOptionsAudio takes no argument.
        if (pMenu && pMenu->metaObject()->indexOfSignal("openAudition(bool)") >= 0)
            connect(pMenu, SIGNAL(openAudition(bool)), this, SIGNAL(showOptionsAudio()));
    }
    m_pUi->btnSpeaker->setMenu(pAudioMenu);
    m_pUi->btnSpeakerOff->setMenu(pAudioMenu);
    m_pUi->btnMicrophone->setMenu(pMicMenu);
    m_pUi->btnMicrophoneOff->setMenu(pMicMenu);
    // The main part of each button keeps its click for onSoundButton, while the arrow beside it
    // opens the menu.
    for (QToolButton *pButton :
         {m_pUi->btnSpeaker, m_pUi->btnSpeakerOff, m_pUi->btnMicrophone, m_pUi->btnMicrophoneOff})
        pButton->setPopupMode(QToolButton::MenuButtonPopup);
}

// A click on the off button switches the source on and the other way round.
void GwFloatWindow::onSoundButton(QToolButton *pButton)
{
    // Clicking btnSpeakerOff gives bRender true and bOn true: btnSpeaker replaces it and
    // speakerChanged(true) is emitted. The setting itself is not written here; updateAudioButtons
    // reads it later and has the last word on which button shows.
    const bool bRender = pButton == m_pUi->btnSpeaker || pButton == m_pUi->btnSpeakerOff;
    const bool bOn = pButton == m_pUi->btnSpeakerOff || pButton == m_pUi->btnMicrophoneOff;
    QToolButton *pOn = bRender ? m_pUi->btnSpeaker : m_pUi->btnMicrophone;
    QToolButton *pOff = bRender ? m_pUi->btnSpeakerOff : m_pUi->btnMicrophoneOff;
    pOn->setVisible(bOn);
    pOff->setVisible(!bOn);
    if (bRender)
        emit speakerChanged(bOn);
    else
        emit microphonerChanged(bOn);
}

void GwFloatWindow::updateAudioButtons(bool bRender)
{
    DeviceManager *pDevices = DeviceManager::instance();
    const AudioOption audio = ParameterInfo::instance()->getAudioOption();
    const bool bHasDevice = bRender ? pDevices->hasSpeakerDevice() : pDevices->hasMicDevice();
    const bool bSourceOn = (bRender ? audio.systemSound : audio.microphone) != 0;
    QToolButton *pOn = bRender ? m_pUi->btnSpeaker : m_pUi->btnMicrophone;
    QToolButton *pOff = bRender ? m_pUi->btnSpeakerOff : m_pUi->btnMicrophoneOff;
    // The two conditions are exact opposites, so one button of the pair shows and the other hides.
    // A source that is switched on but has no device shows the off button, disabled, so it cannot
    // be switched on by a click.
    pOn->setVisible(bHasDevice && bSourceOn);
    pOff->setVisible(!bHasDevice || !bSourceOn);
    pOff->setEnabled(bHasDevice);
}

// ---- Preset button, modes and borrowed menus ----------------------------------------

void GwFloatWindow::setMaxPresetButtonLen(int nLen)
{
    m_nMaxPresetButtonLen = nLen;
    // The text was cut for the old width, so it is taken from the full preset name again.
    updatePresetButton();
}

void GwFloatWindow::updatePresetButton()
{
    PersetRecord *pPresets = PersetRecord::instance();
    m_pUi->btnPersetMenu->setMenu(pPresets->getMenu());
    const QString strName = pPresets->getPresetName(pPresets->getCurrentPreset());
    const QFontMetrics metrics(m_pUi->btnPersetMenu->font());
    // The skin gives the width at 100 %; the font grows with the zoom.
    const int nWidth = int(m_nMaxPresetButtonLen * YkResourceMgr::getZoomDPI());
    // With a length of 100 and a zoom factor of 1.5, a name wider than 150 pixels is cut at its
    // right end and gets an ellipsis.
    m_pUi->btnPersetMenu->setText(metrics.elidedText(strName, Qt::ElideRight, nWidth));
}

// Shown, the bar keeps the form's size while its buttons fit; a longer
// preset name or a zoomed display makes it grow, so that no button is
// squeezed.
void GwFloatWindow::fitContents()
{
    // Each dimension takes the larger value, so this never shrinks the bar: 400 x 60 with a hint
    // of 450 x 50 becomes 450 x 60.
    resize(size().expandedTo(sizeHint()));
}

void GwFloatWindow::showByCount(QToolButton *pOn, QToolButton *pOff, int nCount)
{
    // A count of zero or below shows the off button, so a negative result from the engine is
    // treated like having no device.
    pOn->setVisible(nCount > 0);
    pOff->setVisible(nCount <= 0);
}

void GwFloatWindow::setRecordMode(int nRecordMode)
{
    // These two modes leave the bar as it was. recordMode() goes on returning the previous mode,
    // because the return comes before the assignment.
    if (nRecordMode == kModePhone || nRecordMode == kModeWebcam)
        return;
    m_nRecordMode = nRecordMode;
    updatePresetButton();
    m_pUi->btnCameraOff->setEnabled(nRecordMode != kModeAudio);
    m_pUi->btnGame->setVisible(nRecordMode == kModeGame);
    m_pUi->btnWindow->setVisible(nRecordMode == kModeWindow);
    // Audio mode shows both sources as off, and the webcam's off button was disabled above. Game
    // and window modes drop both display buttons, leaving the target button in their place; other
    // modes offer the display.
    if (nRecordMode == kModeAudio) {
        m_pUi->btnMoniter->hide();
        m_pUi->btnMoniterOff->show();
        m_pUi->btnCamera->hide();
        m_pUi->btnCameraOff->show();
    } else {
        showByCount(m_pUi->btnCamera, m_pUi->btnCameraOff, scGetCameraCount());
        if (nRecordMode == kModeGame || nRecordMode == kModeWindow) {
            m_pUi->btnMoniter->hide();
            m_pUi->btnMoniterOff->hide();
        } else {
            showByCount(m_pUi->btnMoniter, m_pUi->btnMoniterOff, scGetDisplayCount());
            // The button, the menu entry and the region entries are all set from the stored video
            // setting, so they agree however the previous mode left them.
            const bool bOn = ParameterInfo::instance()->isVideoStream();
            m_pUi->btnMoniter->setChecked(bOn);
            checkDisplayEntry(bOn);
            setRegionActionsEnabled(bOn);
        }
    }
    updateAudioButtons(true);
    updateAudioButtons(false);
    updateStateTips();
}

// Meant for a single call after buildMonitorMenu; a second one would add another separator. The
// actions are only referenced and still belong to their original owner.
void GwFloatWindow::setMenus(QMenu *pRegionMenu, QMenu *pScreenshotMenu, QMenu *pGameMenu)
{
    m_pRegionMenu = pRegionMenu;
    if (pRegionMenu && m_pMonitorMenu) {
        m_pMonitorMenu->addSeparator();
        // Visibility has to be read now, before the display menu first opens, because its
        // aboutToShow handler makes every borrowed entry visible.
        for (QAction *pAction : pRegionMenu->actions()) {
            // An action's visibility is shared by every menu that holds it:
            // an entry the home window's menu keeps hidden ("Full screen")
            // is shown only while this menu is open.
            if (!pAction->isVisible())
                m_lstHiddenAtHome << pAction;
            m_pMonitorMenu->addAction(pAction);
        }
    }
    m_pUi->btnSnapshot->setMenu(pScreenshotMenu);
    // Not set on btnGame: the event filter opens it through runGameMenu on a press.
    m_pGameMenu = pGameMenu;
}

// ---- Target buttons ---------------------------------------------------------------

void GwFloatWindow::setTargetIcon(QToolButton *pButton, const QPixmap &pixmap)
{
    const QSize size = UiKitZoom::zoomedSize(kTargetIconSize);
    pButton->setIconSize(size);
    // A null picture clears the icon instead of being scaled. Others keep their proportions inside
    // the square: at 100 %, a 160 x 80 picture becomes 80 x 40.
    pButton->setIcon(pixmap.isNull() ? QIcon()
                                     : QIcon(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void GwFloatWindow::setGameButtonIcon(const QPixmap &pixmap)
{
    setTargetIcon(m_pUi->btnGame, pixmap);
}

void GwFloatWindow::setWindowButtonIcon(const QPixmap &pixmap)
{
    setTargetIcon(m_pUi->btnWindow, pixmap);
}

void GwFloatWindow::setDefaultGameIcon(const QString &strPath)
{
    m_strDefaultGameIcon = strPath;
    // Replaces whatever icon the button has at the moment. A path that cannot be loaded gives a
    // null pixmap and so an empty icon.
    setTargetIcon(m_pUi->btnGame, QPixmap(strPath));
}

void GwFloatWindow::setDefaultWindowIcon(const QString &strPath)
{
    m_strDefaultWindowIcon = strPath;
    setTargetIcon(m_pUi->btnWindow, QPixmap(strPath));
}

// Below the game button's left edge, where its own menu would open.
void GwFloatWindow::runGameMenu()
{
    if (!m_pGameMenu)
        return;
    QToolButton *pButton = m_pUi->btnGame;
    // exec blocks until the menu closes, so the event filter that called this returns only after
    // the choice is made.
    m_pGameMenu->exec(pButton->mapToGlobal(QPoint(0, pButton->height())));
}

// The display and webcam buttons tell their state by tool tip and picture;
// the skin picks the picture by "switchState" when a button is polished.
void GwFloatWindow::updateStateTips()
{
    m_pUi->btnMoniter->setToolTip(m_pUi->btnMoniter->isChecked() ? tr("Display (ON)") : tr("Display (OFF)"));
    m_pUi->btnCamera->setToolTip(m_pUi->btnCamera->isChecked() ? tr("Webcam (ON)") : tr("Webcam (OFF)"));
    for (QToolButton *pButton : {m_pUi->btnMoniter, m_pUi->btnCamera}) {
        // The property must be set before the button is polished again: a style sheet does not
        // re-evaluate its selectors when a dynamic property changes, and the old picture would
        // stay.
        pButton->setProperty("switchState", pButton->isChecked() ? "on" : "off");
        pButton->style()->unpolish(pButton);
        pButton->style()->polish(pButton);
    }
}

bool GwFloatWindow::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // Acts on the left press and swallows it, so the target buttons never go down and emit no
    // clicked for it. Other mouse buttons and other watched objects go on to the base class.
    if (pEvent->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(pEvent)->button() == Qt::LeftButton) {
        if (pWatched == m_pUi->btnGame) {
            runGameMenu();
            return true;
        }
        if (pWatched == m_pUi->btnWindow) {
            emit sgShowLockApp();
            return true;
        }
    }
    return YkWidgetBase::eventFilter(pWatched, pEvent);
}
