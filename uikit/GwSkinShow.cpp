/*
 * Presents one skin as a radio button with a picture. The picture is looked up at show time,
 * because the list of paths comes from the style sheet; setSkin has to be called before that.
 */
#include "uikit/GwSkinShow.h"

#include "ui_GwSkinShow.h"

#include "Framework/YkResourceMgr.h"
#include "uikit/UiKitPaths.h"

GwSkinShow::GwSkinShow(QWidget *parent)
    : QFrame(parent)
    , m_pUi(new Ui::GwSkinShow)
{
    m_pUi->setupUi(this);
}

GwSkinShow::~GwSkinShow()
{
    delete m_pUi;
}

void GwSkinShow::setSkin(const QString &name)
{
    m_strSkin = name;
    m_pUi->rdbSkin->setText(YkResourceMgr::instance()->nativeSkinName(name));
    // The text is the display name, so the property carries the name that identifies the skin.
    m_pUi->rdbSkin->setProperty("skinName", name);
}

QRadioButton *GwSkinShow::radioButton() const
{
    return m_pUi->rdbSkin;
}

QString GwSkinShow::previewPath(const QString &strSkins, const QString &strSkin)
{
    const QStringList lstPaths = strSkins.split(';', Qt::KeepEmptyParts);
    for (const QString &strPath : lstPaths) {
        // Matches anywhere in the path, so if one skin's name is part of another's, the order of
        // the list decides.
        if (strPath.contains(strSkin, Qt::CaseSensitive)) {
            return strPath;
        }
    }
    return QString();
}

void GwSkinShow::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    const QString strPath = previewPath(m_strSkins, m_strSkin);
    if (strPath.isEmpty()) {
        return;
    }
    const QString strLanguage = YkResourceMgr::instance()->currentLanguage();
    QPixmap pixmap;
    if (strLanguage != "en") {
        pixmap.load(UiKitPaths::resolve(UiKitPaths::withLanguage(strPath, strLanguage)));
    }
    // Reached with a null pixmap for English, or when the picture for the language didn't load.
    if (pixmap.isNull()) {
        pixmap.load(UiKitPaths::resolve(strPath));
    }
    m_pUi->lblShowSkin->setPixmap(pixmap);
    m_pUi->lblShowSkin->setScaledContents(true);
}
