/*
 * Runs the settings dialog: one scrolling column of pages beside a column of navigation buttons.
 * The constructor builds the form, connects it, fills the lists and switches off options that
 * low-performance mode does not allow. On show the dialog is fitted to the screen and the start
 * page is reached by clicking its button from code. Scrolling by wheel works the other way and
 * checks the button of the page in view. Closing goes through a question whose answer saves,
 * discards or keeps the dialog open.
 */
#include "preferences/OptionDialog.h"

#include "Framework/ui/KeepClearPlacement.h"
#include "Framework/Framework.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "hotkeys/DlgOptionHotKey.h"
#include "hotkeys/FrmHotkeyManger.h"
#include "os/ProcessStarter.h"
#include "preferences/OptionCombo.h"
#include "preferences/core/OptionRules.h"
#include "preferences/core/SystemSettingsPrograms.h"
#include "settings/ParameterInfo.h"
#include "uikit/DlgOptionHelp.h"
#include "uikit/YkAutoMoveScrollArea.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
const char *const kTag = "OptionDialog";

// Navigation indexes (the order of the column).
enum NavIndex { NavGeneral, NavPanel, NavOutput, NavSound, NavCamera, NavMouse, NavHotkeys, NavMore };

// The button a start page clicks; -1 for none.
int navForStartPage(int nPage)
{
    // The index is the start page's number, the value a navigation button: page 1 clicks Output,
    // page 5 General. Panel and More have no start page.
    static const int kMap[] = {NavMouse, NavOutput, NavSound, NavCamera, NavHotkeys, NavGeneral};
    return nPage >= 0 && nPage < 6 ? kMap[nPage] : -1;
}
} // namespace

OptionDialog::OptionDialog(QWidget *parent)
    : YkDialogBase(parent)
{
    Log(kTag, 1, "OptionDialog 0");
    setObjectName("OptionDialog");
    // Comes first because the lines below reach into the pages, buttons and controls.
    buildForm();
    ensurePolished();
    Framework::customizeWidgetStyle(m_lstPages.at(NavOutput));
    m_pContents->installEventFilter(this);
    // The label and the two frames have no click signal of their own, so eventFilter acts on their
    // mouse releases.
    m_pLblSysDisplay->installEventFilter(this);
    m_pFrmPanelChooseBar->installEventFilter(this);
    m_pFrmPanelChooseFloat->installEventFilter(this);
    connectControls();
    m_pChbUpdateOnExit->setChecked(YkSettings::instance()->updateMode() == 3);
    connect(m_pChbAutoUpdates, &QCheckBox::stateChanged, this, &OptionDialog::onAutoUpdateChanged);
    Log(kTag, 1, "OptionDialog 1");
    m_markColors[0] = Qt::red;
    m_markColors[1] = Qt::yellow;
    m_lstNavButtons.at(NavGeneral)->setChecked(true);
    {
        // The controls are already connected, so filling the list unblocked would announce index
        // changes as if the user had made them.
        const QSignalBlocker blocker(m_pCbVideoQuality);
        OptionCombo::fill(m_pCbVideoQuality, OptionRules::videoQualities(true));
    }
    fillVideoAudioBitRates(false);
    fillAudioQualities(false);
    m_pChbOnlyMini->hide();
    m_pLabel12->hide();
    m_pFrmEditMode->hide();
    if (!scIsHighPerformanceMode()) {
        for (QCheckBox *pBox : {m_pChbClick, m_pChbArea, m_pChMKTrackShow}) {
            // The boxes stay clickable, but a click leads to onLowPerformanceLimit. Connecting to
            // clicked rather than a state signal keeps setChecked from triggering it.
            pBox->setChecked(false);
            connect(pBox, &QCheckBox::clicked, this, &OptionDialog::onLowPerformanceLimit);
        }
        ParameterInfo *pInfo = ParameterInfo::instance();
        // The stored options are cleared along with the boxes, so both agree; cursor recording
        // keeps its value.
        pInfo->setMouseOptions(pInfo->isRecordCursor(), false, false);
        pInfo->setShowMouseKeyAll(false);
    }
    OptionCombo::fill(m_pCmbMKPos, OptionRules::keystrokePositions());
    // No program for the desktop's display or mouse settings: nothing to open.
    m_pLblSysDisplay->setEnabled(SystemSettingsPrograms::display().isValid());
    m_pBtnCursor->setEnabled(SystemSettingsPrograms::mouse().isValid());
    postCreateDerivedDialog();
    Log(kTag, 1, "OptionDialog 2");
}

OptionDialog::~OptionDialog()
{
    CameraManager::instance()->setSettingDlgParent(nullptr);
    if (m_bAudioDialogOpened)
        emit DeviceManager::instance()->ledShowChanged(true);
}

QString OptionDialog::checkedNavigation() const
{
    for (QPushButton *pButton : m_lstNavButtons) {
        if (pButton->isChecked())
            return pButton->objectName();
    }
    return QString();
}

void OptionDialog::accept()
{
    Log(kTag, 1, "accept");
    saveSettings();
    QDialog::accept();
}

void OptionDialog::closeEvent(QCloseEvent *event)
{
    // An answer other than Yes or No ignores the event, and the dialog stays open with its edits.
    const int nAnswer = askSaveChanges();
    if (nAnswer == QMessageBox::Yes) {
        Log(kTag, 1, "closeEvent");
        accept();
        event->accept();
    } else if (nAnswer == QMessageBox::No) {
        reject();
        event->accept();
    } else {
        event->ignore();
    }
}

void OptionDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is Cancel: the same question as the button.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Escape would reject at once; close() leads through closeEvent
        // and its question.
        close();
        event->accept();
        return;
    }
    YkDialogBase::keyPressEvent(event);
}

void OptionDialog::changeEvent(QEvent *event)
{
    YkDialogBase::changeEvent(event);
    // The button is tested because a language change can arrive before the form is built.
    if (event->type() == QEvent::LanguageChange && m_pBtnOK)
        retranslate();
}

void OptionDialog::showEvent(QShowEvent *event)
{
    Log(kTag, 1, "showEvent");
    fitToPages();
    YkDialogBase::showEvent(event);
    // The spacer lets the last page scroll up to the top edge: with a view of 600 and a page of
    // 250 it is 350 high. A page taller than the view needs none.
    const int nSpace = m_pScrollArea->viewport()->height() - m_lstPages.at(NavMore)->height();
    m_pSpacer->setFixedSize(0, qMax(0, nSpace));
    // Set before the click, so later resizes of the column bring the start page back into view.
    m_bHoldStartPage = navForStartPage(m_nStartPage) >= 0;
    clickStartPage();
    Log(kTag, 1, "showEvent 1");
}

void OptionDialog::fitToPages()
{
    // The column is never cut at its side: the view is as wide as the pages
    // want, and the dialog as tall as the screen lets a few pages show.
    m_pContents->ensurePolished();
    // The vertical bar takes its width from the view, so it is added to what the pages need.
    const int nBar = m_pScrollArea->verticalScrollBar()->sizeHint().width();
    m_pScrollArea->setMinimumWidth(m_pContents->minimumSizeHint().width() + nBar);
    const QScreen *pScreen = screen();
    const QRect rcAvailable = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1280, 720);
    // If zoomedPixels leaves the numbers as they are, an available height of 1080 gives 760, and
    // one of 720 gives 680.
    const int nHeight = qMin(YkResourceMgr::zoomedPixels(760), rcAvailable.height() - YkResourceMgr::zoomedPixels(40));
    // The dialog only grows here; a size that is already larger is kept.
    const QSize wanted(qMax(width(), minimumSizeHint().width()), qMax(height(), nHeight));
    if (wanted != size()) {
        resize(wanted);
        // Over the window it was opened from, kept on the screen it is
        // shown on.
        QRect rc(pos(), wanted);
        if (parentWidget())
            rc.moveCenter(parentWidget()->window()->frameGeometry().center());
        rc.moveRight(qMin(rc.right(), rcAvailable.right()));
        rc.moveBottom(qMin(rc.bottom(), rcAvailable.bottom()));
        // Left and top are corrected last: if the dialog is larger than the screen, its top left
        // corner stays visible.
        rc.moveLeft(qMax(rc.left(), rcAvailable.left()));
        rc.moveTop(qMax(rc.top(), rcAvailable.top()));
        KeepClearPlacement::placeDialog(this, rc, rcAvailable, false);
        move(rc.topLeft());
    }
}

void OptionDialog::clickStartPage()
{
    const int nNav = navForStartPage(m_nStartPage);
    if (nNav < 0)
        return;
    // Read and cleared by onNavigationClicked, which click() runs before it returns.
    if (nNav == NavOutput)
        m_bOpenAtOutput = true;
    // Marks the click as made by code; a user's click ends the hold on the start page.
    m_bClickingStart = true;
    m_lstNavButtons.at(nNav)->click();
    m_bClickingStart = false;
}

void OptionDialog::onNavigationClicked()
{
    auto *pSender = qobject_cast<QPushButton *>(sender());
    const int nIndex = m_lstNavButtons.indexOf(pSender);
    if (!m_bClickingStart)
        m_bHoldStartPage = false;
    // All buttons are cleared and the sender is checked again at the end, so clicking the current
    // button cannot leave the column without a mark.
    for (QPushButton *pButton : m_lstNavButtons)
        pButton->setChecked(false);
    if (nIndex >= 0) {
        QWidget *pTarget = m_lstPages.at(nIndex);
        if (nIndex == NavOutput && m_bOpenAtOutput) {
            m_bOpenAtOutput = false;
            // When only audio is recorded, opening at Output leads to a frame on the Sound page
            // instead. This applies to the start click, not to later clicks on Output.
            if (ParameterInfo::instance()->getRecordType() == RecordType_Audio) {
                m_pScrollArea->scrollToWidget(m_lstPages.at(NavSound), 0, 0);
                pTarget = m_pFrame19;
            }
        }
        m_pScrollArea->scrollToWidget(pTarget, 0, 0);
        // A page taller than the view still shows its title at the top.
        QScrollBar *pBar = m_pScrollArea->verticalScrollBar();
        const int nTop = pTarget->mapTo(m_pContents, QPoint(0, 0)).y();
        // If a page begins at 900 and scrolling ended at 1100, the bar is pulled back to 900.
        if (pBar->value() > nTop)
            pBar->setValue(nTop);
    }
    if (pSender)
        pSender->setChecked(true);
}

void OptionDialog::followScroll()
{
    // The point lies halfway across, on the topmost visible line of the column. If no widget is
    // there, as in a gap between pages, the buttons keep their state.
    const QPoint at(m_pScrollArea->width() / 2, m_pScrollArea->verticalScrollBar()->value());
    QWidget *pChild = m_pContents->childAt(at);
    if (!pChild)
        return;
    // The order in which the pages are tested.
    static const int kOrder[] = {NavGeneral, NavPanel, NavMouse, NavHotkeys, NavOutput, NavSound, NavCamera, NavMore};
    for (int nIndex : kOrder) {
        QGroupBox *pPage = m_lstPages.at(nIndex);
        // childAt returns the innermost widget, so the page is usually its ancestor rather than
        // the widget itself.
        if (pChild == pPage || pPage->isAncestorOf(pChild)) {
            for (QPushButton *pButton : m_lstNavButtons)
                pButton->setChecked(pButton == m_lstNavButtons.at(nIndex));
            return;
        }
    }
}

bool OptionDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        if (watched == m_pLblSysDisplay)
            SystemSettingsPrograms::display().start();
        else if (watched == m_pFrmPanelChooseBar)
            m_pChRecRectBar->setChecked(true);
        else if (watched == m_pFrmPanelChooseFloat)
            m_pChRecFloat->setChecked(true);
    } else if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Returning true stops the key here; passed on, it could reach keyPressEvent and ask the
        // question a second time.
        close();
        return true;
    } else if (type == QEvent::Resize && watched == m_pContents && m_bHoldStartPage) {
        // The column settles its size after showing: keep the start page in view.
        const int nSpace = m_pScrollArea->viewport()->height() - m_lstPages.at(NavMore)->height();
        m_pSpacer->setFixedSize(0, qMax(0, nSpace));
        clickStartPage();
        return false;
    } else if (type == QEvent::Wheel && watched == m_pContents) {
        // Once the user scrolls, a resize must no longer pull the view back to the start page.
        m_bHoldStartPage = false;
        followScroll();
    }
    return YkDialogBase::eventFilter(watched, event);
}

void OptionDialog::onShowEditHotKeySetDlg()
{
    DlgOptionHotKey editor(this);
    editor.exec();
}

void OptionDialog::onResetReminds()
{
    YkSettings *pSettings = YkSettings::instance();
    // Writes each default over the stored value.
    for (const auto &entry : OptionRules::reminderDefaults())
        pSettings->setApplicationParam(entry.first, entry.second);
}

// ---- Recording Panel page ----

void OptionDialog::onRecRectBarChanged(int nState)
{
    // The two boxes exclude each other, each setting the other to its opposite. This does not run
    // in circles, because setChecked emits nothing when the state is already right.
    m_pChRecFloat->setChecked(nState == 0);
    onPanelChoosed();
}

void OptionDialog::onRecFloatChanged(int nState)
{
    m_pChRecRectBar->setChecked(nState == 0);
    onPanelChoosed();
}

void OptionDialog::markFrame(QWidget *pFrame, bool bChecked)
{
    pFrame->setProperty("style", bChecked ? QStringLiteral("Checked") : QString());
    // A style sheet rule that depends on a property is not evaluated again when the property
    // changes; polishing anew applies it.
    pFrame->style()->unpolish(pFrame);
    pFrame->style()->polish(pFrame);
}

void OptionDialog::onPanelChoosed()
{
    const bool bFloat = m_pChRecFloat->isChecked();
    markFrame(m_pFrmPanelChooseFloat, bFloat);
    markFrame(m_pFrmPanelChooseBar, !bFloat);
}

void OptionDialog::onRecTransChanged(int nValue)
{
    Q_UNUSED(nValue);
    onDealTransImg();
}

void OptionDialog::onDealTransImg()
{
    renderPanelPreview(m_strBarImg, m_pLabBarImg);
    renderPanelPreview(m_strFloatImg, m_pLabFloatImg);
}

void OptionDialog::renderPanelPreview(const QString &strPicture, QLabel *pLabel)
{
    const QImage picture(strPicture);
    if (picture.isNull()) {
        pLabel->clear();
        return;
    }
    QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
        // The block ends the painter before the image is read. A spin value of 40 draws the
        // picture at opacity 0.4 on the transparent ground.
        QPainter painter(&faded);
        painter.setOpacity(m_pSpinRecTrans->value() / 100.0);
        painter.drawImage(0, 0, picture);
    }
    pLabel->setPixmap(QPixmap::fromImage(
        faded.scaled(pLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void OptionDialog::startHelpAnimation()
{
    // The movie is created on the first call and reused; the dialog owns it as parent.
    if (!m_pHelpMovie && !m_strRecFloatInfoGif.isEmpty()) {
        m_pHelpMovie = new QMovie(m_strRecFloatInfoGif, QByteArray(), this);
        const QSize size = QImage(m_strRecFloatInfoGif).size();
        // Zoom factors up to 1.25 count as 1. A picture 400 wide is shown at 200, or at 300 with a
        // zoom of 1.5.
        const double dZoom = YkResourceMgr::getZoomDPI() > 1.25 ? YkResourceMgr::getZoomDPI() : 1.0;
        m_pHelpMovie->setScaledSize(QSize(int(size.width() * dZoom * 0.5), int(size.height() * dZoom * 0.5)));
    }
    if (m_pHelpMovie) {
        m_pLabInfoGif->setScaledContents(true);
        m_pLabInfoGif->setMovie(m_pHelpMovie);
        m_pHelpMovie->start();
    }
}

void OptionDialog::onCapturePannelChanged()
{
    // Turning the option on also opens its explanation; turning it off does not.
    if (m_pChbCapturePannel->isChecked())
        m_pBtnCapTip->click();
}

void OptionDialog::onCapturePannelTip()
{
    DlgOptionHelp help(this, 0);
    // The help opens at the button's lower right corner, converted to screen coordinates because
    // the dialog is a window of its own.
    help.move(m_pBtnCapTip->mapToGlobal(m_pBtnCapTip->rect().bottomRight()));
    help.exec();
}

void OptionDialog::onAutoUpdateChanged(int nState)
{
    // Only the availability changes; the box keeps its check mark while disabled.
    m_pChbUpdateOnExit->setEnabled(nState == Qt::Checked);
}

void OptionDialog::onLearnScreenCapture()
{
    YkProductInfo *pProduct = YkProductInfo::instance();
    QString strAddress = pProduct->extendParam("ScreenCaptureMode").trimmed();
    // The privacy help address is a fallback for an empty first parameter, and the anchor is added
    // only when that address has text.
    if (strAddress.isEmpty() && !pProduct->extendParam("Win10SetPrivacyHelp").trimmed().isEmpty())
        strAddress = pProduct->extendParam("Win10SetPrivacyHelp").trimmed() + "#screen-capture-modes-introduction";
    // Only a help page is opened: "#..." alone is no address.
    const QUrl page = pProduct->pageUrl(strAddress);
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

void OptionDialog::onShowEditModeTip()
{
    // The button is the timer's context object, so the delayed restyling is dropped if the button
    // is destroyed first.
    QTimer::singleShot(100, m_pBtnEditModeTip, [this] {
        m_pBtnEditModeTip->style()->unpolish(m_pBtnEditModeTip);
        m_pBtnEditModeTip->style()->polish(m_pBtnEditModeTip);
    });
    showTipMenu("MenuEditMode", m_pFrmEditMode->width(), QString(), m_pCbEditMode);
}
