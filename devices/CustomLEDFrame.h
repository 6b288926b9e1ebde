#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QColor>
#include <QFrame>

class WaveletCallback;

// Place holder of an LED-style sound level meter. It draws nothing itself:
// while it runs, the engine's meter source paints the moving bars at the
// frame's place on the screen in the five colours of the frame's style
// properties. The frame keeps the bars on its place when the main window
// moves and drops the source when stopped or when the engine reports an
// error.
class CustomLEDFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString waveBackgroundImage READ waveBackgroundImage WRITE setWaveBackgroundImage)
    Q_PROPERTY(QColor colorLEDNORMALBACK READ colorLEDNORMALBACK WRITE setColorLEDNORMALBACK)
    Q_PROPERTY(QColor colorLEDNORMAL READ colorLEDNORMAL WRITE setColorLEDNORMAL)
    Q_PROPERTY(QColor colorLEDHEIGH READ colorLEDHEIGH WRITE setColorLEDHEIGH)
    Q_PROPERTY(QColor colorFALL READ colorFALL WRITE setColorFALL)
    Q_PROPERTY(QColor colorBACK READ colorBACK WRITE setColorBACK)

public:
    explicit CustomLEDFrame(QWidget *parent = nullptr);
    ~CustomLEDFrame() override;

    // 0 system sound, 1 microphone; used at the next start.
    void setMeterType(int kind) { m_nKind = kind; }
    int meterType() const { return m_nKind; }
    // Starts (true) or stops the meter; false when a start failed.
    bool setMeterRunning(bool run);
    bool isMeterRunning() const { return m_pSource != nullptr; }

    QString waveBackgroundImage() const { return m_strWaveBackgroundImage; }
    void setWaveBackgroundImage(const QString &path);
    QColor colorLEDNORMALBACK() const { return m_clrLedNormalBack; }
    void setColorLEDNORMALBACK(const QColor &color) { assign(m_clrLedNormalBack, color); }
    QColor colorLEDNORMAL() const { return m_clrLedNormal; }
    void setColorLEDNORMAL(const QColor &color) { assign(m_clrLedNormal, color); }
    QColor colorLEDHEIGH() const { return m_clrLedHigh; }
    void setColorLEDHEIGH(const QColor &color) { assign(m_clrLedHigh, color); }
    QColor colorFALL() const { return m_clrFall; }
    void setColorFALL(const QColor &color) { assign(m_clrFall, color); }
    QColor colorBACK() const { return m_clrBack; }
    void setColorBACK(const QColor &color) { assign(m_clrBack, color); }

public slots:
    void ledMove();
    void onCallError(int hr);

signals:
    void error();

private:
    static void assign(QColor &member, const QColor &color);
    bool start(int kind);
    void stop();
    void sendColors();
    void deleteCallback();

    WaveletCallback *m_pCallback = nullptr;
    EngineObjectPtr<CWaveletMeterSource> m_pSource;
    CWaveletMeterView *m_pView = nullptr;
    QString m_strWaveBackgroundImage;
    QColor m_clrLedNormalBack;
    QColor m_clrLedNormal;
    QColor m_clrLedHigh;
    QColor m_clrFall;
    QColor m_clrBack;
    int m_nKind = 0;
};
