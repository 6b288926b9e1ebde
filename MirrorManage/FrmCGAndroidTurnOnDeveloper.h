#pragma once

#include <QFrame>
#include <QStringList>

class FrmUSBDebuggingStep;
class QLabel;
class QMovie;
class QToolButton;

// The wizard's page for a phone plugged in with USB debugging off: the
// steps to turn it on, four at a time, by Android version and, for 4.2 to
// 5.1.1, by the phone's maker (its USB vendor id). "Complete" waits five
// seconds and asks the wizard to look at the phone again.
class FrmCGAndroidTurnOnDeveloper : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString waitRefreshGif READ waitRefreshGif WRITE setWaitRefreshGif)
public:
    explicit FrmCGAndroidTurnOnDeveloper(QWidget *parent = nullptr);

    void setVendorId(const QString &strVendorId);
    QString waitRefreshGif() const { return m_strWaitRefreshGif; }
    void setWaitRefreshGif(const QString &strPath) { m_strWaitRefreshGif = strPath; }

    static constexpr int kWaitMs = 5000;

public slots:
    void onBtnVersionClicked();
    void onBtnPrevClicked();
    void onBtnNextClicked();
    void onBtnComplateClicked();

signals:
    void sgHelp();
    void sgUSBConnectWaited();

private:
    void buildForm();
    void buildSteps();
    void addSteps(const char *szPrefix, const QStringList &tips);
    void showStepPage();
    void onWaited();

    QString m_strVendorId;
    QStringList m_stepNames;
    QStringList m_stepTips;
    int m_nFirst = 0;
    int m_nCount = 0;
    QString m_strWaitRefreshGif;
    QMovie *m_pWaitMovie = nullptr;
    QToolButton *m_pBtnVersion6 = nullptr;
    QToolButton *m_pBtnVersion4 = nullptr;
    QToolButton *m_pBtnVersion3 = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnComplate = nullptr;
    FrmUSBDebuggingStep *m_pSteps[4] = {};
    QLabel *m_pLabWaitGif = nullptr;
};
