#pragma once

#include <QFrame>

// The wizard's page while the phone asks to allow USB debugging from this
// computer: the phone's prompt pictured (per language, from the skin) and
// "Show Again", which makes the phone ask again.
class FrmCGAndroidAllowUSBDebugging : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString imgAllowUSBDebugging READ imgAllowUSBDebugging WRITE setImgAllowUSBDebugging)
public:
    explicit FrmCGAndroidAllowUSBDebugging(QWidget *parent = nullptr);

    QString imgAllowUSBDebugging() const { return m_strImage; }
    void setImgAllowUSBDebugging(const QString &strPattern) { m_strImage = strPattern; }
    // The picture file for a pattern: the interface language's, else the
    // product's default language's.
    static QString picturePath(const QString &strPattern, const QString &strLanguage, const QString &strDefault);

private:
    QString m_strImage;
};
