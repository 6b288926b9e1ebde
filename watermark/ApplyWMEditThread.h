#pragma once

#include "uikit/ShadowInfo.h"

#include <QImage>
#include <QString>
#include <QThread>

// One job of preparing a watermark picture off the GUI thread: load the
// picture (under a size cap), add the drop shadow, apply the opacity and,
// when asked, write the result as the prepared picture. Or only write an
// image made by the caller.
class ApplyWMEditThread : public QThread
{
    Q_OBJECT
public:
    explicit ApplyWMEditThread(QObject *parent = nullptr);

    // The shadow is copied: the caller may change its record meanwhile.
    void setEditParam(const QString &strPath, const ShadowInfo &shadow, double dOpacity, bool bSave);
    void setSaveImage(const QImage &image);
    // Where the result is written; set before start (empty: nowhere).
    void setSavePath(const QString &strPath) { m_strSavePath = strPath; }
    QImage getImage() const { return m_image; }

    // Reads a picture file, refusing what is not a regular file or larger
    // than the pictures limit (YkPicture); null (logged) when it cannot.
    static QImage loadPicture(const QString &strPath);

protected:
    void run() override;

private:
    bool writeImage(const QImage &image);

    QString m_strPath;
    ShadowInfo m_shadow;
    double m_dOpacity = 1.0;
    bool m_bSave = false;
    QString m_strSavePath;
    QImage m_image;
    QImage m_imageToSave;
    bool m_bOnlySave = false;
};
