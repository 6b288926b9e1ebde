/*
 * Shows a mock-up of the phone's permission question and waits for the mirror manager's
 * audioPermissionsChanged. A grant accepts the dialog; a refusal runs a nested prompt, which
 * either sends the request again and goes back to waiting, or rejects the dialog. m_bAnswered
 * drops further answers while one is being handled, and m_pPrompt lets closePrompt reach the
 * nested prompt while it runs.
 */
#include "MirrorManage/DlgAndroidAudioPermissions.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/MirrorManager.h"
#include "uikit/DlgWarningRemind.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The refusal prompt's kind: the microphone was denied.
constexpr int kMicrophoneDenied = 7;

// The parent must already have a layout, since it is used here without a check.
QLabel *addLabel(QWidget *pParent, const char *szName, const QString &strText)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(QLatin1String(szName));
    pLabel->setWordWrap(true);
    pParent->layout()->addWidget(pLabel);
    return pLabel;
}

QFrame *addFrame(QWidget *pParent, const char *szName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QLatin1String(szName));
    // Gives the frame its own layout at once, so that further labels and frames can be nested in
    // it.
    new QVBoxLayout(pFrame);
    if (pParent->layout())
        pParent->layout()->addWidget(pFrame);
    return pFrame;
}

} // namespace

DlgAndroidAudioPermissions::DlgAndroidAudioPermissions(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    setObjectName(QStringLiteral("DlgAndroidAudioPermissions"));
    QWidget *pClient = clientFrame();
    new QVBoxLayout(pClient);
    const QString strApp = YkProductInfo::instance()->extendParam(QStringLiteral("PhoneApp"));
    QLabel *pInfo1 = addLabel(pClient, "labAndroidInfo1", QString());
    pInfo1->setMinimumWidth(360);
    QFrame *pPicture = addFrame(pClient, "frmMirrorAndroidInfo");
    QFrame *pPicture1 = addFrame(pPicture, "frmMirrorAndroidInfo1");
    QFrame *pIcon = addFrame(pPicture1, "frmIcon");
    addLabel(pIcon, "labIcon", QString());
    QFrame *pPicture2 = addFrame(pPicture1, "frmMirrorAndroidInfo2");
    QLabel *pInfo2 = addLabel(pPicture2, "labAndroidAudioInfo2", QString());
    addFrame(pPicture1, "frmMirrorAndroidInfo3");
    // Built by hand because addFrame stacks its children vertically, while the two buttons stand
    // side by side.
    auto *pCtrl = new QFrame(pPicture1);
    pCtrl->setObjectName(QStringLiteral("frmMirrorAndroidInfoCtrl"));
    auto *pCtrlLayout = new QHBoxLayout(pCtrl);
    auto *pDeny = new QPushButton(tr("Don't allow"), pCtrl);
    pDeny->setObjectName(QStringLiteral("btnAndroidCancel"));
    auto *pAllow = new QPushButton(tr("Always allow"), pCtrl);
    pAllow->setObjectName(QStringLiteral("btnAndroidStart"));
    pCtrlLayout->addWidget(pDeny);
    pCtrlLayout->addWidget(pAllow);
    pPicture1->layout()->addWidget(pCtrl);
    m_pWaitGif = addLabel(pClient, "labWaitGif", QString());
    addLabel(pClient, "labAndroidInfo3", tr("Waiting for authorization..."));
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    // Applies the style sheet now. moviePath is a Qt property that a style sheet can set, and the
    // constructor reads it further down, so a later polish would come too late for the animation.
    ensurePolished();
    // The picture's buttons only show what the phone asks.
    pCtrl->setEnabled(false);
    connect(MirrorManager::instance(), &MirrorManager::audioPermissionsChanged, this,
        &DlgAndroidAudioPermissions::onAudioPermissionsChanged);
    pInfo1->setText(tr("\"%1\" recording permission needs to be authorized on the mobile terminal to record sound. "
                       "Please click Allow.")
                        .arg(strApp));
    pInfo2->setText(tr("Allow \"%1\" to record audio?").arg(strApp));
    if (!m_strMoviePath.isEmpty()) {
        auto *pMovie = new QMovie(m_strMoviePath, QByteArray(), this);
        if (pMovie->isValid()) {
            m_pMovie = pMovie;
            // Loads the first frame, without which currentImage has no size to scale. A 40 x 40
            // picture at zoom 1.5 gets a 60 x 60 label, and the scaled contents fill it.
            pMovie->jumpToFrame(0);
            m_pWaitGif->setFixedSize(pMovie->currentImage().size() * YkResourceMgr::getZoomDPI());
            m_pWaitGif->setScaledContents(true);
            m_pWaitGif->setMovie(pMovie);
            pMovie->start();
        } else {
            // With an unreadable animation the label stays empty, m_pMovie stays null and the
            // dialog works as before.
            delete pMovie;
        }
    }
    postCreateDerivedDialog(true, false, nullptr);
}

// Ends the exec running in onAudioPermissionsChanged with a result other than accepted, so that
// the waiting dialog is rejected as well. Does nothing when no prompt is up.
void DlgAndroidAudioPermissions::closePrompt()
{
    if (!m_pPrompt)
        return;
    m_pPrompt->hide();
    m_pPrompt->reject();
    m_pPrompt = nullptr;
}

void DlgAndroidAudioPermissions::onAudioPermissionsChanged(bool bHas)
{
    if (m_bAnswered)
        return;
    // Set before the prompt runs its own event loop: a second refusal arriving there would
    // otherwise open another prompt on top.
    m_bAnswered = true;
    if (bHas) {
        accept();
        return;
    }
    QPointer<DlgAndroidAudioPermissions> pSelf(this);
    DlgWarningRemind prompt(this, kMicrophoneDenied);
    m_pPrompt = &prompt;
    const int nResult = prompt.exec();
    if (!pSelf)
        return;
    m_pPrompt = nullptr;
    if (nResult == QDialog::Accepted) {
        // Cleared before the request goes out, so that an answer coming back during the emit
        // itself is still taken. The dialog stays open for it.
        m_bAnswered = false;
        MirrorManager *pManager = MirrorManager::instance();
        if (pManager->getMirrorRecordType() == MirrorManager::RecordTypeAndroidUSB)
            emit pManager->reqUSBAudioPermissions();
        else
            emit pManager->reqAudioPermissions();
        return;
    }
    reject();
}
