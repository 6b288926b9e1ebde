/*
 * Builds the whole page in its constructor and keeps no widget for later. The skin supplies the
 * picture's path pattern through the imgAllowUSBDebugging property, so the constructor names and
 * fills the page, has it polished, and then reads the pattern to load the picture. When no picture
 * can be loaded, its label stays blank while the text and the button still work. The button's
 * click leaves the page through a MirrorManager signal.
 */
#include "MirrorManage/FrmCGAndroidAllowUSBDebugging.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/GuideForm.h"
#include "MirrorManage/MirrorManager.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using GuideForm::frame;
using GuideForm::label;

namespace {

// Margins 0, the default spacing.
template <typename Layout> Layout *tightLayout(QWidget *pWidget)
{
    return GuideForm::layout<Layout>(pWidget, true);
}

// Left-aligned by default; the returned label lets a caller override that, as the headline does to
// centre itself.
QLabel *addLabel(QWidget *pParent, QBoxLayout *pInto, const char *szName, const QString &strText)
{
    return label(pParent, pInto, szName, strText, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

FrmCGAndroidAllowUSBDebugging::FrmCGAndroidAllowUSBDebugging(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmCGAndroidAllowUSBDebugging"));
    resize(512, 207);
    auto *pLayout = tightLayout<QVBoxLayout>(this);
    QFrame *pInfo = frame(this, pLayout, "frmInfo");
    addLabel(pInfo, tightLayout<QVBoxLayout>(pInfo), "lblInfo",
        tr("Please perform the following operation to \"Allow USB debugging\"."))
        ->setAlignment(Qt::AlignCenter);

    QFrame *pImage = frame(this, pLayout, "frmTips1Image");
    auto *pImageLayout = tightLayout<QHBoxLayout>(pImage);
    // This stretch and the one added last share the spare width, which keeps the three picture
    // frames together in the middle.
    pImageLayout->addStretch();
    QFrame *pLeft = frame(pImage, pImageLayout, "frmTips1ImageLeft");
    addLabel(pLeft, tightLayout<QVBoxLayout>(pLeft), "lblTips1ImageLeft", QString());
    QFrame *pCenter = frame(pImage, pImageLayout, "frmTips1ImageCenter");
    QLabel *pPicture = addLabel(pCenter, tightLayout<QVBoxLayout>(pCenter), "lblTips1Image", QString());
    pPicture->setScaledContents(true);
    QFrame *pRight = frame(pImage, pImageLayout, "frmTips1ImageRight");
    auto *pRightLayout = tightLayout<QVBoxLayout>(pRight);
    pRightLayout->addStretch();
    auto *pShowAgain = new QToolButton(pRight);
    pShowAgain->setObjectName(QStringLiteral("btnShowAgain"));
    pShowAgain->setText(tr("Show Again"));
    pShowAgain->setFocusPolicy(Qt::NoFocus);
    pRightLayout->addWidget(pShowAgain);
    pImageLayout->addStretch();

    QFrame *pTips = frame(this, pLayout, "frmTips");
    auto *pTipsLayout = tightLayout<QVBoxLayout>(pTips);
    addLabel(pTips, pTipsLayout, "lblTips",
        tr("If the \"Allow USB debugging\" alert doesn't show up on your device, please try as the suggestions say "
           "below."));
    addLabel(pTips, pTipsLayout, "lblTips1", tr("1. Click the \"Show Again\" button."));
    addLabel(pTips, pTipsLayout, "lblTips2", tr("2. Unplug the USB cable and connect the device again."));
    addLabel(pTips, pTipsLayout, "lblTips3",
        tr("3. Turn \"USB debugging\" off and on again in \"Settings\" > \"Developer options\"."));

    // The skin gives the picture's pattern when the page is polished.
    ensurePolished();
    style()->polish(this);
    // Inside this constructor m_strImage is filled by the polishing just above; read any earlier
    // it would still be empty and give no path.
    const QString strPath = picturePath(m_strImage, YkResourceMgr::instance()->currentLanguage(),
        YkProductInfo::instance()->defaultLanguage());
    const QPixmap picture(strPath);
    // An empty path or an unreadable file gives a null pixmap, and the label is left as it is.
    // Otherwise it is fixed to the picture's own size, so the scaled contents are not stretched by
    // the layout.
    if (!picture.isNull()) {
        pPicture->setPixmap(picture);
        pPicture->setFixedSize(picture.size());
    }
    connect(pShowAgain, &QToolButton::clicked, MirrorManager::instance(), &MirrorManager::sgAndroidUSBDebugShowAgain);
}

// The pattern holds %1 for the language. With "tip_%1.png", "fr" and "en", the result is
// tip_fr.png if that file exists, else tip_en.png. The second path is returned without a check, so
// the caller must cope with a file that is not there.
QString FrmCGAndroidAllowUSBDebugging::picturePath(
    const QString &strPattern, const QString &strLanguage, const QString &strDefault)
{
    if (strPattern.isEmpty())
        return QString();
    const QString strPath = strPattern.arg(strLanguage);
    return QFileInfo::exists(strPath) ? strPath : strPattern.arg(strDefault);
}
