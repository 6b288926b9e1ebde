/*
 * Guides the user through a failure, with page, picture and button action chosen by a type number.
 * The constructor applies the skin before initByType() runs, since the picture paths arrive as
 * style-sheet properties. The buttons end the dialog with accept or reject, quit the application,
 * or open a shortcut file beside the executable. Feedback links go through one opener shared by
 * all instances and installed from outside.
 */
#include "uikit/DlgGuide.h"

#include "ui_DlgGuide.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"
#include "uikit/UiKitPaths.h"
#include "uikit/UiKitZoom.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

// A function-local static is created on first use, so an opener can be installed at any point of
// start-up; until then it is empty and tests false.
static DlgGuide::FeedbackOpener &feedbackOpener()
{
    static DlgGuide::FeedbackOpener s_opener;
    return s_opener;
}

void DlgGuide::setFeedbackOpener(FeedbackOpener opener)
{
    feedbackOpener() = std::move(opener);
}

DlgGuide::DlgGuide(int guideType, QString helpText, QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
    , m_pUi(new Ui::DlgGuide)
    , m_nGuideType(guideType)
{
    m_pUi->setupUi(this);
    UiKitZoom::zoomForm(this);
    YkDialogBase::setWindowFlags(Qt::WindowFlags(windowFlagsValue()) | Qt::WindowCloseButtonHint);
    // Applies the style sheet now, which can fill privacyTipImg and taskTipImg; initByType() below
    // would otherwise find both empty.
    ensurePolished();
    setWindowTitle(YkProductInfo::instance()->productName(QString()));

    connect(m_pUi->btnOk, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_pUi->btnLater, &QAbstractButton::clicked, this, &QDialog::reject);
    m_pUi->btnNext->hide();
    connect(m_pUi->btnGoSetting, &QAbstractButton::clicked, this, &DlgGuide::openPrivacySettings);
    connect(m_pUi->btnClose, &QAbstractButton::clicked, this, []() { QCoreApplication::exit(0); });
    connect(m_pUi->toolButton_2, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pUi->label_6, &QLabel::linkActivated, this, &DlgGuide::openFeedback);
    connect(m_pUi->label_2, &QLabel::linkActivated, this, &DlgGuide::openFeedback);

    if (guideType == 1) {
        m_pUi->label->setText(tr("Recording the current speaker requires the assistance of your microphone. "
                                 "But our program is not "
                                 "authorized by the microphone yet. Please go to \"Settings\" > \"Privacy\" "
                                 "> \"Microphone\", and turn "
                                 "on Allow apps to access your microphone."));
    }
    initByType(guideType);

    // This label opens its links itself, while the two feedback labels are wired to
    // openFeedback().
    m_pUi->lblHelpUrl->setOpenExternalLinks(true);
    m_pUi->lblHelpUrl->setText(helpText);
    postCreateDerivedDialog(true, false, nullptr);
}

DlgGuide::~DlgGuide()
{
    delete m_pUi;
}

QString DlgGuide::localizedImagePath(const QString &strPath, const QString &strLanguage)
{
    if (strPath.isEmpty()) {
        return QString();
    }
    const QFileInfo info(UiKitPaths::resolve(strPath));
    const QString strFolder = info.path();
    // With "tip.png" and "de" this looks for "detip.png", then "entip.png"; an empty language
    // tries "tip.png" itself first.
    QString strFile = strFolder + "/" + strLanguage + info.fileName();
    if (!QFileInfo::exists(strFile)) {
        strFile = strFolder + "/" + "en" + info.fileName();
    }
    return QFileInfo::exists(strFile) ? strFile : QString();
}

void DlgGuide::initByType(int type)
{
    const QString strLanguage = YkResourceMgr::instance()->currentLanguage();
    // Leaves before a page is chosen, so the one preset in the form stays.
    if (type == 4) {
        return;
    }
    QString strImage;
    QLabel *pLabel = nullptr;
    if (type == 3) {
        strImage = taskTipImg;
        pLabel = m_pUi->lblTaskImg;
        m_pUi->stackedWidget->setCurrentWidget(m_pUi->pageTask);
    } else {
        strImage = privacyTipImg;
        pLabel = m_pUi->lblPrivacyImg;
        m_pUi->stackedWidget->setCurrentWidget(m_pUi->pagePrivacy);
    }
    const QString strFile = localizedImagePath(strImage, strLanguage);
    // The page has already been switched, so a missing file costs only the picture, not the
    // instructions.
    if (strFile.isEmpty()) {
        return;
    }
    const QPixmap pixmap(strFile);
    Log("DlgGuide", 1, "image file path:[%s] size:[%d*%d]", qPrintable(strFile), pixmap.width(),
        pixmap.height());
    pLabel->setPixmap(pixmap);
    pLabel->setScaledContents(true);
    pLabel->show();
}

void DlgGuide::openPrivacySettings()
{
    QString strName;
    if (m_nGuideType == 0 || m_nGuideType == 1) {
        strName = QStringLiteral("/privacy_mic.url");
    } else if (m_nGuideType == 2) {
        strName = QStringLiteral("/privacy_cam.url");
    } else {
        // Types 3 and 4 have no shortcut file, so the button does nothing for them.
        return;
    }
    const QString strPath = QCoreApplication::applicationDirPath() + strName;
    Log("DlgGuide", 1, "open privacy settings: %s", qPrintable(strPath));
    QDesktopServices::openUrl(QUrl::fromLocalFile(strPath));
}

void DlgGuide::openFeedback()
{
    if (feedbackOpener()) {
        feedbackOpener()(window());
    } else {
        Log("DlgGuide", 1, "no feedback form available");
    }
}
