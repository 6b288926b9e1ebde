/*
 * Guides the user through turning on USB debugging, with steps chosen by Android version and, for
 * one version range, by the phone's USB vendor id. setVendorId or a click on a version tab
 * rebuilds two parallel lists, object names and tips, and showStepPage shows them four at a time
 * in the same four step widgets. The skin picks each picture by the widget's object name, so
 * renaming a widget changes its picture. The steps stay blank until setVendorId is first called.
 * "Complete" runs a short wait and then tells the owner through sgUSBConnectWaited.
 */
#include "MirrorManage/FrmCGAndroidTurnOnDeveloper.h"

#include "Framework/YkResourceMgr.h"
#include "MirrorManage/FrmUSBDebuggingStep.h"
#include "MirrorManage/GuideForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using GuideForm::frame;
using GuideForm::label;

namespace {

// No keyboard focus, so clicking a button does not take the focus from where it was.
QToolButton *addButton(QWidget *pParent, QBoxLayout *pInto, const char *szName, const QString &strText)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setText(strText);
    pButton->setFocusPolicy(Qt::NoFocus);
    pInto->addWidget(pButton);
    return pButton;
}

} // namespace

FrmCGAndroidTurnOnDeveloper::FrmCGAndroidTurnOnDeveloper(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmCGAndroidTurnOnDeveloper"));
    resize(834, 131);
    // Must run before the connections: it creates the buttons they use and the wait label hidden
    // at the end.
    buildForm();
    for (QToolButton *pButton : {m_pBtnVersion6, m_pBtnVersion4, m_pBtnVersion3})
        connect(pButton, &QToolButton::clicked, this, &FrmCGAndroidTurnOnDeveloper::onBtnVersionClicked);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &FrmCGAndroidTurnOnDeveloper::onBtnPrevClicked);
    connect(m_pBtnNext, &QToolButton::clicked, this, &FrmCGAndroidTurnOnDeveloper::onBtnNextClicked);
    connect(m_pBtnComplate, &QToolButton::clicked, this, &FrmCGAndroidTurnOnDeveloper::onBtnComplateClicked);
    m_pLabWaitGif->hide();
}

// Creates the widgets without any step content. The four step widgets get provisional names here,
// which showStepPage replaces once a vendor id has been set or a tab clicked.
void FrmCGAndroidTurnOnDeveloper::buildForm()
{
    auto *pLayout = GuideForm::layout<QVBoxLayout>(this);
    QFrame *pInfo = frame(this, pLayout, "frmInfo");
    auto *pInfoLayout = GuideForm::layout<QVBoxLayout>(pInfo);
    label(pInfo, pInfoLayout, "lblInfo", tr("Please follow the steps below to turn on \"USB debugging\"."));
    QLabel *pLblHelp = label(pInfo, pInfoLayout, "lblHelp",
        tr("The steps not working with your device? <a href=\"#\">Click here to see steps for more models.</a>"),
        Qt::AlignCenter, false);
    connect(pLblHelp, &QLabel::linkActivated, this, &FrmCGAndroidTurnOnDeveloper::sgHelp);

    QFrame *pTabs = frame(this, pLayout, "frmTabs");
    auto *pTabsLayout = GuideForm::layout<QHBoxLayout>(pTabs);
    pTabsLayout->addStretch();
    m_pBtnVersion6 = addButton(pTabs, pTabsLayout, "btnVersion6", tr("Android 6.0 or above"));
    m_pBtnVersion4 = addButton(pTabs, pTabsLayout, "btnVersion4", tr("Android 4.2 - 5.1.1"));
    m_pBtnVersion3 = addButton(pTabs, pTabsLayout, "btnVersion3", tr("Android 4.0 - 4.1.2"));
    pTabsLayout->addStretch();
    for (QToolButton *pButton : {m_pBtnVersion6, m_pBtnVersion4, m_pBtnVersion3})
        pButton->setCheckable(true);
    // The chosen tab is the checked and disabled one. buildSteps reads the disabled state to learn
    // the version, so exactly one tab has to be disabled from the start.
    m_pBtnVersion6->setChecked(true);
    m_pBtnVersion6->setEnabled(false);

    QFrame *pStep = frame(this, pLayout, "frmStep");
    auto *pStepLayout = GuideForm::layout<QHBoxLayout>(pStep);
    QFrame *pPrev = frame(pStep, pStepLayout, "frmPrev");
    m_pBtnPrev = addButton(pPrev, GuideForm::layout<QVBoxLayout>(pPrev), "btnPrev", QString());
    m_pBtnPrev->setToolTip(tr("Previous"));
    QFrame *pSteps = frame(pStep, pStepLayout, "frmSteps");
    pStepLayout->setStretchFactor(pSteps, 1);
    auto *pStepsLayout = new QHBoxLayout(pSteps);
    // Four widgets are reused for every page of steps, and equal stretch gives them equal width.
    // The 4 here is also the page size in the paging code, so both must change together.
    for (int i = 0; i < 4; ++i) {
        m_pSteps[i] = new FrmUSBDebuggingStep(pSteps);
        m_pSteps[i]->setObjectName(QStringLiteral("frmStep%1").arg(i + 1));
        pStepsLayout->addWidget(m_pSteps[i], 1);
    }
    QFrame *pNext = frame(pStep, pStepLayout, "frmNext");
    m_pBtnNext = addButton(pNext, GuideForm::layout<QVBoxLayout>(pNext), "btnNext", QString());
    m_pBtnNext->setToolTip(tr("Next"));

    QFrame *pTip = frame(this, pLayout, "frmTip");
    auto *pTipLayout = GuideForm::layout<QHBoxLayout>(pTip);
    auto *pTipIcon = new QLabel(pTip);
    pTipIcon->setObjectName(QStringLiteral("lblTipIcon"));
    pTipLayout->addWidget(pTipIcon);
    QFrame *pTips = frame(pTip, pTipLayout, "frmTips");
    pTipLayout->setStretchFactor(pTips, 1);
    auto *pLblRetry = new QLabel(tr("If you cannot continue, even the \"USB debugging\" is turned on, please reconnect "
                                    "your device and try again."),
        pTips);
    pLblRetry->setObjectName(QStringLiteral("lblRetry"));
    pLblRetry->setWordWrap(true);
    GuideForm::layout<QVBoxLayout>(pTips)->addWidget(pLblRetry);
    m_pLabWaitGif = new QLabel(pTip);
    m_pLabWaitGif->setObjectName(QStringLiteral("labWaitGif"));
    pTipLayout->addWidget(m_pLabWaitGif);
    m_pBtnComplate = addButton(pTip, pTipLayout, "btnComplate", tr("Complete"));
}

// The id affects the steps of the Android 4.2 - 5.1.1 tab alone, but the list is rebuilt whichever
// tab is chosen, and the view returns to the first page.
void FrmCGAndroidTurnOnDeveloper::setVendorId(const QString &strVendorId)
{
    m_strVendorId = strVendorId;
    buildSteps();
}

void FrmCGAndroidTurnOnDeveloper::onBtnVersionClicked()
{
    // Works only as a slot: sender() is null on a direct call, which would leave all tabs enabled
    // and unchecked, and buildSteps would take its last branch.
    QObject *pSender = sender();
    for (QToolButton *pButton : {m_pBtnVersion6, m_pBtnVersion3, m_pBtnVersion4}) {
        pButton->setChecked(pButton == pSender);
        // Disabling the chosen tab keeps a second click from unchecking it, and enabling the
        // others makes them available again.
        pButton->setEnabled(pButton != pSender);
    }
    buildSteps();
}

// Makes one name for each tip, counted from 1: "frmVersion3" with three tips gives
// frmVersion3Step1 to frmVersion3Step3. Names are appended while the tips are replaced, so the two
// lists match only if the names were cleared before, as buildSteps does.
void FrmCGAndroidTurnOnDeveloper::addSteps(const char *szPrefix, const QStringList &tips)
{
    for (int i = 0; i < tips.size(); ++i)
        m_stepNames << QStringLiteral("%1Step%2").arg(QLatin1String(szPrefix)).arg(i + 1);
    m_stepTips = tips;
}

// Picks the steps for the chosen tab, in the order they are to be followed, then starts again at
// the first page. The prefixes given to addSteps become object names the skin matches, so changing
// one loses the pictures tied to it.
void FrmCGAndroidTurnOnDeveloper::buildSteps()
{
    m_stepNames.clear();
    m_stepTips.clear();
    // Each menu name is translated once and put into the sentence patterns.
    const QString settings = tr("Settings"), aboutPhone = tr("About phone"), about = tr("About"),
                  system = tr("System"), more = tr("More"), advanced = tr("Advanced"),
                  software = tr("Software information"), build = tr("Build number"),
                  developer = tr("You're now a developer!"), options = tr("Developer options"),
                  debugging = tr("USB debugging"), ok = tr("OK");
    // Sentences used by more than one list are built once here. The bold tags are part of the
    // translated patterns, so a translation has to keep them along with the %1 and %2 markers.
    const QString enterSettings = tr("Enter \"<b>%1</b>\".").arg(settings);
    const QString enterAbout = tr("Enter \"<b>%1</b>\".").arg(about);
    const QString bareDebugging = tr("\"<b>%1</b>\".").arg(debugging);
    const QString backChoose = tr("Back to \"<b>%1</b>\", choose \"<b>%2</b>\".").arg(settings).arg(options);
    const QString tapBuild = tr("Tap \"<b>%1</b>\" for 7 times consecutively.").arg(build);
    const QString chooseOk = tr("Choose \"<b>%1</b>\".").arg(ok);
    const QString chooseSoftware = tr("Choose \"<b>%1</b>\".").arg(software);
    // A disabled button means its tab is chosen. This list has eight steps and so fills two pages.
    if (!m_pBtnVersion6->isEnabled()) {
        addSteps("frmVersion6",
            {enterSettings,
                tr("Find and enter \"<b>%1</b>\" (Possibly under \"<b>%2</b>\" or \"<b>%3</b>\" in some models).")
                    .arg(aboutPhone)
                    .arg(system)
                    .arg(more),
                tr("Find and enter \"<b>%1</b>\". Skip to the next step if you can't see it.").arg(software),
                tr("Tap \"<b>%1</b>\" for 7 times consecutively. Then a prompt says \"<b>%2</b>\".")
                    .arg(build)
                    .arg(developer),
                tr("Back to \"<b>%1</b>\".").arg(settings),
                tr("Find and enter \"<b>%1</b>\" (Possibly under \"<b>%2</b>\" - \"<b>%3</b>\" or \"<b>%4</b>\" in "
                   "some models).")
                    .arg(options)
                    .arg(system)
                    .arg(advanced)
                    .arg(more),
                tr("Enable \"<b>%1</b>\". Confirm if prompted.").arg(options),
                tr("Find and enable \"<b>%1</b>\". Confirm if prompted.").arg(debugging)});
    } else if (!m_pBtnVersion3->isEnabled()) {
        // Three steps fit on one page, and showStepPage then hides the fourth widget and both
        // arrows.
        addSteps("frmVersion3", {enterSettings, tr("Choose \"<b>%1</b>\".").arg(options), bareDebugging});
    } else {
        // The id is compared as text, so it is lowered first: "054C" then matches "054c". An id
        // that is unknown or empty ends at the frmSamsung steps. Lists with six real steps are
        // padded with two empty tips to eight, so that the last two widgets still get numbered
        // names for the skin.
        const QString strVendor = m_strVendorId.toLower();
        if (strVendor == QLatin1String("0bb4"))
            addSteps("frmHTC",
                {enterSettings, enterAbout, chooseSoftware, tr("Choose \"<b>%1</b>\".").arg(more), tapBuild, backChoose,
                    bareDebugging, chooseOk});
        else if (strVendor == QLatin1String("1004"))
            addSteps("frmLG",
                {enterSettings, enterAbout, chooseSoftware, tapBuild, backChoose, bareDebugging, QString(), QString()});
        else
            addSteps(strVendor == QLatin1String("054c") || strVendor == QLatin1String("0fce") ? "frmSony" : "frmSamsung",
                {enterSettings, enterAbout, tapBuild, backChoose, bareDebugging, chooseOk, QString(), QString()});
    }
    // A new list always opens at its start; an offset kept from a longer list could point past the
    // end of a shorter one.
    m_nFirst = 0;
    m_nCount = m_stepNames.size();
    showStepPage();
}

// With eight steps, offset 0 shows just the next arrow, since 0 < 4, and offset 4 just the
// previous one, since 4 < 4 is false. With three steps the limit is -1 and neither arrow shows.
void FrmCGAndroidTurnOnDeveloper::showStepPage()
{
    m_pBtnPrev->setVisible(m_nFirst > 0);
    m_pBtnNext->setVisible(m_nFirst < m_nCount - 4);
    m_pSteps[3]->setVisible(m_nCount > 3);
    for (int i = 0; i < 4; ++i) {
        if (i == 3 && m_nCount <= 3)
            break;
        // value() gives an empty string for an index past the end, so a last page that is not full
        // shows blank steps instead of reading out of range.
        m_pSteps[i]->setObjectName(m_stepNames.value(m_nFirst + i));
        m_pSteps[i]->setTip(m_stepTips.value(m_nFirst + i));
    }
    // The skin's rules are matched again against the new names: each step
    // gets its picture.
    for (FrmUSBDebuggingStep *pStep : m_pSteps)
        pStep->setStyleSheet(QStringLiteral("/* */"));
}

// The offset moves by whole pages and so stays a multiple of four. The guard repeats the arrow's
// own condition, so a call at the last page does nothing.
void FrmCGAndroidTurnOnDeveloper::onBtnNextClicked()
{
    if (m_nFirst >= m_nCount - 4)
        return;
    m_nFirst += 4;
    showStepPage();
}

void FrmCGAndroidTurnOnDeveloper::onBtnPrevClicked()
{
    // On the first page the offset is 0 and must not become negative.
    if (m_nFirst < 4)
        return;
    m_nFirst -= 4;
    showStepPage();
}

void FrmCGAndroidTurnOnDeveloper::onBtnComplateClicked()
{
    // The visible wait label doubles as the busy mark: further clicks during the wait are ignored,
    // so one wait sends one signal.
    if (m_pLabWaitGif->isVisible())
        return;
    m_pLabWaitGif->show();
    // The movie is made at the first wait and kept for later ones, owned by this page. The pixmap
    // is loaded just to check that the file can be read and to learn its size.
    if (!m_pWaitMovie && !m_strWaitRefreshGif.isEmpty()) {
        const QPixmap picture(m_strWaitRefreshGif);
        // A picture that cannot be read only loses the animation: the wait
        // and the signal the wizard needs to go on still come.
        if (!picture.isNull()) {
            m_pWaitMovie = new QMovie(m_strWaitRefreshGif, QByteArray(), this);
            m_pLabWaitGif->setMovie(m_pWaitMovie);
            // Zooming 100 pixels gives the zoom as a percentage. If it returns 150, a picture of
            // 50 by 50 becomes 50 * 150 / 100 = 75 on each side, and the scaled contents make the
            // movie fill that size.
            const int nScale = YkResourceMgr::zoomedPixels(100);
            m_pLabWaitGif->setFixedSize(picture.size() * nScale / 100);
            m_pLabWaitGif->setScaledContents(true);
        }
    }
    if (m_pWaitMovie)
        m_pWaitMovie->start();
    // With this page as the timer's context, the call is dropped if the page is destroyed before
    // the time is up.
    QTimer::singleShot(kWaitMs, Qt::CoarseTimer, this, &FrmCGAndroidTurnOnDeveloper::onWaited);
}

void FrmCGAndroidTurnOnDeveloper::onWaited()
{
    // There is no movie when the path was empty or the picture unreadable; the wait then ends the
    // same way without it.
    if (m_pWaitMovie)
        m_pWaitMovie->stop();
    // Hiding the label also ends the busy state, so by the time the signal is sent the button
    // accepts a new click.
    m_pLabWaitGif->hide();
    emit sgUSBConnectWaited();
}
