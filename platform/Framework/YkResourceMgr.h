#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class QTranslator;

// Skins, languages, display zoom and the product's folders.
//
// The resource folder is "Resource" beside the running program, or the folder
// named by the environment variable RECORDER_RESOURCE_DIR. A skin is a folder
// Resource/skins/<name>/ holding "style.qss" and "skin.json"; in a style
// sheet "@skin@" stands for that folder and "@res@" for the resource folder.
// A language is "<code>.qm" in Resource/languages; "en" needs no file.
class YkResourceMgr : public QObject
{
    Q_OBJECT
public:
    static YkResourceMgr *instance();

    // Display zoom: the primary screen's logical DPI / 96 (1.0 = 100 %).
    static double getZoomDPI();
    // The zoom the windows were designed for.
    static double getBaseZoomDPI();
    static double zoomForDpi(double logicalDpi);
    // The style sheet with every length in px multiplied by the zoom: the
    // skins are written for 100 %, while fonts in points grow with the DPI.
    // Text in url(...), quotes and comments is left alone; a length of at
    // least 1 px stays at least 1 px.
    static QString zoomStyleSheet(const QString &sheet, double zoom);
    // A size in pixels given at 100 %, at the display's zoom (rounded; a
    // non-zero length stays at least 1).
    static int zoomedPixels(int pixels);
    static QSize zoomedPixels(const QSize &size);

    QString resourcesPath() const;
    QString productResourceRoot() const;
    QString productTempDir() const;
    QString productDataDir() const;
    // Where the program and its libraries write their logs (created).
    QString logsDir() const;
    QString applicationIconPath() const;
    QString applicationLargeIconPath() const;

    QString currentLanguage() const { return m_strLanguage; }
    bool setCurrentLanguage(const QString &language);
    QStringList installLanguages() const;

    QString currentSkin() const { return m_strSkin; }
    // Styles the application's widgets: built into the window library
    // (FrameworkUi), like the rest of what needs Qt Widgets.
    bool setCurrentSkin(const QString &skin);
    QStringList installSkins() const;
    QString nativeSkinName(const QString &skin) const;
    QString skinPath(const QString &skin) const;
    // A value of the current skin's "skin.json" (empty when unset).
    QString skinValue(const QString &key) const;

    void setProgramWidth(int width) { m_nProgramWidth = width; }
    void setProgramHeight(int height) { m_nProgramHeight = height; }
    int programWidth() const { return m_nProgramWidth; }
    int programHeight() const { return m_nProgramHeight; }

    // Affiliate switches as XML text ("hidefollowus" with attribute "value").
    QString affiliateInfoSpecialContent() const;

signals:
    void skinChanged(const QString &skin);
    void languageChanged(const QString &language);

private:
    YkResourceMgr();
    QString readStyleSheet(const QString &skin) const;

    QString m_strSkin;
    QString m_strLanguage = QStringLiteral("en");
    QTranslator *m_pTranslator = nullptr;
    int m_nProgramWidth = 0;
    int m_nProgramHeight = 0;
};
