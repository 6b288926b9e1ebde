/*
 * Shows a row of site buttons and opens the clicked site's address from the product parameters.
 * The kSites table drives everything: buildWidgets() makes a button from each row and stores the
 * row's key on it, and the shared click slot reads that key back. The address is looked up twice,
 * once at build time to decide whether the button shows and again at the click.
 */
#include "outreach/DlgRecordShare.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "os/DesktopOpener.h"
#include "os/DesktopLinkRouter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// One row of the table: the button's object name, its untranslated tooltip, and the product
// parameter that holds its address.
struct ShareSite
{
    const char *pszButton;
    const char *pszTooltip;
    const char *pszKey;
};

// Row order is button order and also decides which buttons refuse focus, so a row inserted near
// the top shifts that limit. QT_TRANSLATE_NOOP only marks the text; its context must stay the
// class name, or the tr() in buildWidgets() finds no translation.
const ShareSite kSites[] = {
    {"btnYoutube", QT_TRANSLATE_NOOP("DlgRecordShare", "YouTube"), "YouTubeUrl"},
    {"btnFacebookR", QT_TRANSLATE_NOOP("DlgRecordShare", "Facebook"), "FacebookRUrl"},
    {"btnTwitter", QT_TRANSLATE_NOOP("DlgRecordShare", "Twitter"), "TwitterUrl"},
    {"btnGooglePlus", QT_TRANSLATE_NOOP("DlgRecordShare", "Google+"), "GooglePlusUrl"},
    {"btnVimo", QT_TRANSLATE_NOOP("DlgRecordShare", "Vimeo"), "VimoUrl"},
    {"btnIns", QT_TRANSLATE_NOOP("DlgRecordShare", "Instagram"), "InstagramUrl"},
    {"btnFlickr", QT_TRANSLATE_NOOP("DlgRecordShare", "Flickr"), "FlickrUrl"},
    {"btnQQ", QT_TRANSLATE_NOOP("DlgRecordShare", "QQ"), "QQUrl"},
    {"btnWechat", QT_TRANSLATE_NOOP("DlgRecordShare", "Wechat"), "WeChatUrl"},
    {"btnPanbaidu", QT_TRANSLATE_NOOP("DlgRecordShare", "Baidu Netdisk"), "PanBaiduUrl"},
    {"btnDouyin", QT_TRANSLATE_NOOP("DlgRecordShare", "Tik Tok"), "DouYinUrl"},
    {"btnWeibo", QT_TRANSLATE_NOOP("DlgRecordShare", "Sina Weibo"), "WeiboUrl"},
    {"btnWeiyun", QT_TRANSLATE_NOOP("DlgRecordShare", "Tencent Cloud"), "WeiYunUrl"},
    {"btnWeishi", QT_TRANSLATE_NOOP("DlgRecordShare", "Tencent Weishi"), "WeiShiUrl"},
    {"btnKuaishou", QT_TRANSLATE_NOOP("DlgRecordShare", "Kuaishou"), "KuaiShouUrl"},
    {"btnDingtalk", QT_TRANSLATE_NOOP("DlgRecordShare", "DingTalk"), "DingTalkUrl"},
    {"btnWorkwechat", QT_TRANSLATE_NOOP("DlgRecordShare", "WeCom"), "WorkWeChatUrl"},
};
// The first buttons take no keyboard focus.
const int kNoFocusButtons = 7;

// Asks with an empty default; an empty address is what hides a site's button.
QString siteAddress(const QString &strKey)
{
    return YkProductInfo::instance()->extendParam(strKey, QString());
}

QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
} // namespace

DlgRecordShare::DlgRecordShare(QWidget *parent)
    : YkDialogBase(parent, Qt::WindowFlags(), false)
{
    buildWidgets();
    setWindowTitle(YkProductInfo::instance()->productName(QString()));
    postCreateDerivedDialog(true, false, nullptr);
}

// Lists the key of every row, including sites whose button is hidden for lack of an address.
QStringList DlgRecordShare::siteKeys()
{
    QStringList lstKeys;
    for (const ShareSite &site : kSites)
        lstKeys << QString::fromLatin1(site.pszKey);
    return lstKeys;
}

void DlgRecordShare::buildWidgets()
{
    setObjectName("DlgRecordShare");
    resize(622, 83);
    auto *pMain = new QVBoxLayout(this);
    pMain->setObjectName("verticalLayout");
    pMain->setSpacing(0);
    pMain->setContentsMargins(0, 0, 0, 0);
    auto *pClient = new QFrame(this);
    pClient->setObjectName("ykDialogExClient");
    pClient->setFrameShape(QFrame::NoFrame);
    pMain->addWidget(pClient);
    auto *pClientLayout = new QVBoxLayout(pClient);
    pClientLayout->setObjectName("verticalLayout_2");
    pClientLayout->setSpacing(0);
    pClientLayout->setContentsMargins(0, 0, 0, 0);

    auto *pHintLayout = new QHBoxLayout;
    pHintLayout->setObjectName("horizontalLayout_2");
    pHintLayout->setSpacing(0);
    auto *pHint = new QLabel(tr("Share it on"), pClient);
    pHint->setObjectName("lblHint");
    pHint->setAlignment(Qt::AlignCenter);
    pHint->setWordWrap(true);
    // Equal expanding spacers on both sides keep the hint centred.
    pHintLayout->addItem(expandingSpacer());
    pHintLayout->addWidget(pHint);
    pHintLayout->addItem(expandingSpacer());
    pClientLayout->addLayout(pHintLayout);

    auto *pButtons = new QFrame(pClient);
    pButtons->setObjectName("frame");
    pButtons->setFrameShape(QFrame::NoFrame);
    auto *pButtonLayout = new QHBoxLayout(pButtons);
    pButtonLayout->setObjectName("horizontalLayout");
    pButtonLayout->setContentsMargins(0, 0, 0, 0);
    pClientLayout->addWidget(pButtons);

    int nIndex = 0;
    for (const ShareSite &site : kSites) {
        auto *pButton = new QToolButton(pButtons);
        pButton->setObjectName(site.pszButton);
        pButton->setToolTip(tr(site.pszTooltip));
        // The click slot knows its site only through this property, so the name must match the one
        // read in onShareClicked().
        pButton->setProperty("shareKey", QString::fromLatin1(site.pszKey));
        // Index 6 (Flickr) is the last to lose focus; index 7 (QQ) keeps the button's default
        // policy. Hidden buttons count too.
        if (nIndex++ < kNoFocusButtons)
            pButton->setFocusPolicy(Qt::NoFocus);
        connect(pButton, &QToolButton::clicked, this, &DlgRecordShare::onShareClicked);
        // Decided once, here: an address that appears later does not bring the button back. The
        // layout leaves no gap for a hidden button.
        pButton->setVisible(!siteAddress(site.pszKey).isEmpty());
        pButtonLayout->addWidget(pButton);
    }
}

// Relies on sender(), so it works only when run by a button's signal, not when called directly.
void DlgRecordShare::onShareClicked()
{
    const QString strKey = sender()->property("shareKey").toString();
    // An address written without a scheme parses with an empty one, so it fails the test below and
    // is only logged.
    const QUrl url(siteAddress(strKey), QUrl::TolerantMode);
    // Only web pages: an address in the product file must not start a local
    // program or open a file.
    const QString strScheme = url.scheme().toLower();
    if (strScheme == "http" || strScheme == "https") {
        // The message is the fallback: it appears only when opening failed although isOpenable()
        // accepts the address. If both say no, the dialog closes without a word.
        if (!DesktopOpener::instance()->openUrl(url) && DesktopOpener::isOpenable(url))
            DesktopLinkRouter::tellNoProgram(url);
    } else {
        Log("DlgRecordShare", 1, "share address of %s is not a web address", qUtf8Printable(strKey));
    }
    // Reached on every path, so the dialog also closes after a refused address or a failed open.
    close();
}
