#pragma once

#include "outreach/RecommendItem.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointer>

class DownloadInstallThread;
class QLabel;
class QPainter;

// One recommended product in the popup: its icon and description, with its
// state drawn over the icon (a download badge, the progress while its
// product installs, or a failure badge). A click installs the product (its
// Debian package through the desktop's installer, or its pinned program),
// starts the installed product, or opens the product's page when there is
// nothing to install. The skin gives the
// badge and progress pictures through the properties below.
class gwRecommend : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QImage downloadIcon READ downloadIcon WRITE setDownloadIcon)
    Q_PROPERTY(QImage downloadPauseIcon READ downloadPauseIcon WRITE setDownloadPauseIcon)
    Q_PROPERTY(QImage downloadFaildIcon READ downloadFaildIcon WRITE setDownloadFaildIcon)
    Q_PROPERTY(QImage progressBg READ progressBg WRITE setProgressBg)
    Q_PROPERTY(QImage progressImage READ progressImage WRITE setProgressImage)
    Q_PROPERTY(QImage progressMask READ progressMask WRITE setProgressMask)
    Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor)
    Q_PROPERTY(int progressFontSize READ progressFontSize WRITE setProgressFontSize)
    Q_PROPERTY(int downloadIconXpos READ downloadIconXpos WRITE setDownloadIconXpos)
    Q_PROPERTY(int downloadIconYpos READ downloadIconYpos WRITE setDownloadIconYpos)
    Q_PROPERTY(QString playIcon READ playIcon WRITE setPlayIcon)
    Q_PROPERTY(QString shareIcon READ shareIcon WRITE setShareIcon)
public:
    explicit gwRecommend(QWidget *parent = nullptr);
    ~gwRecommend() override;

    void setRecommendItem(RecommendItem item);
    void checkInstall();

    bool isInstalled() const { return m_bInstalled; }
    bool isDownloading() const { return m_bDownloading; }
    bool isFailed() const { return m_bFailed; }
    int percent() const { return m_nPercent; }
    bool hasWorker() const { return !m_pWorker.isNull(); }

    // The statistics label of a product: "click_" and a word for the
    // maker's known products, else the id itself.
    static QString statisticsLabel(const QString &strProductId);
    // The progress sector in sixteenths of a degree; span 0 draws none.
    static void pieAngles(int nPercent, int *pStart, int *pSpan);
    // The percent text's point size at this zoom (fixed at 8 once a zoom
    // between 100 % and 125 % was seen).
    int percentPointSize(double dZoom);

    QImage downloadIcon() const { return m_imgDownload; }
    void setDownloadIcon(const QImage &image) { m_imgDownload = image; }
    QImage downloadPauseIcon() const { return m_imgDownloadPause; }
    void setDownloadPauseIcon(const QImage &image) { m_imgDownloadPause = image; }
    QImage downloadFaildIcon() const { return m_imgDownloadFailed; }
    void setDownloadFaildIcon(const QImage &image) { m_imgDownloadFailed = image; }
    QImage progressBg() const { return m_imgProgressBg; }
    void setProgressBg(const QImage &image) { m_imgProgressBg = image; }
    QImage progressImage() const { return m_imgProgress; }
    void setProgressImage(const QImage &image) { m_imgProgress = image; }
    QImage progressMask() const { return m_imgProgressMask; }
    void setProgressMask(const QImage &image) { m_imgProgressMask = image; }
    QColor progressColor() const { return m_clrProgress; }
    void setProgressColor(const QColor &color) { m_clrProgress = color; }
    int progressFontSize() const { return m_nProgressFontSize; }
    void setProgressFontSize(int nSize) { m_nProgressFontSize = nSize; }
    int downloadIconXpos() const { return m_nDownloadIconX; }
    void setDownloadIconXpos(int nX) { m_nDownloadIconX = nX; }
    int downloadIconYpos() const { return m_nDownloadIconY; }
    void setDownloadIconYpos(int nY) { m_nDownloadIconY = nY; }
    QString playIcon() const { return m_strPlayIcon; }
    void setPlayIcon(const QString &strIcon) { m_strPlayIcon = strIcon; }
    QString shareIcon() const { return m_strShareIcon; }
    void setShareIcon(const QString &strIcon) { m_strShareIcon = strIcon; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onInstallProgress(int nId, const QString &strProductId, qlonglong nDone, qlonglong nTotal);
    void onError(int nId, const QString &strProductId);
    void onStartInstall(int nId, const QString &strProductId);
    void installFinished(int nId, const QString &strProductId, int nCode);

private:
    void buildWidgets();
    void connectWorker();
    void refreshInstalled();
    void openProductPage();
    void startInstalledProduct();
    void paintIcon();
    QRect badgeRect(const QSize &szShown) const;
    void drawProgress(QPainter &painter, const QRect &rcArea, int nPercent);

    RecommendItem m_item;
    bool m_bInstalled = false;
    bool m_bDownloading = false;
    bool m_bFailed = false;
    QPixmap m_pixIcon;
    QPointer<DownloadInstallThread> m_pWorker;
    int m_nPercent = 0;

    QLabel *m_pLblIcon = nullptr;
    QLabel *m_pLblDescription = nullptr;

    QImage m_imgDownload;
    QImage m_imgDownloadPause;
    QImage m_imgDownloadFailed;
    QImage m_imgProgressBg;
    QImage m_imgProgress;
    QImage m_imgProgressMask;
    QColor m_clrProgress;
    int m_nProgressFontSize = 10;
    int m_nDownloadIconX = 0;
    int m_nDownloadIconY = 0;
    QString m_strPlayIcon;
    QString m_strShareIcon;
};
