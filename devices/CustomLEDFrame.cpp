/*
 * Runs an engine sound meter at a frame's screen position. Starting creates a callback and a
 * source, takes the view from that source and sends it the colours; a colour changed later is
 * therefore sent at the next start. Window moves are passed to the view after a short delay.
 * Engine errors come back through the callback, end the meter and are passed on as error().
 */
#include "devices/CustomLEDFrame.h"

#include "Utility/Log.h"
#include "devices/WaveletCallback.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "settings/ParameterInfo.h"
#include "uikit/SignalsTransfer.h"

#include <QTimer>

namespace {

ScPoint toScPoint(const QPoint &point)
{
    ScPoint pt;
    pt.x = point.x();
    pt.y = point.y();
    return pt;
}

// The bars are painted opaque whatever the style sheet's alpha; an unset
// colour is black.
ScColor opaqueColor(const QColor &color)
{
    return engineColor(color.red(), color.green(), color.blue(), 255);
}

} // namespace

CustomLEDFrame::CustomLEDFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("CustomLEDFrame"));
    connect(SignalsTransfer::instance(), &SignalsTransfer::FFTMove, this, &CustomLEDFrame::ledMove);
    // Polishing now lets style sheet colours arrive before the first start; the object name is set
    // earlier so selectors can match it.
    ensurePolished();
}

CustomLEDFrame::~CustomLEDFrame()
{
    // The source was given the callback, so it must go first.
    stop();
    deleteCallback();
}

void CustomLEDFrame::assign(QColor &member, const QColor &color)
{
    if (member != color)
        member = color;
}

void CustomLEDFrame::setWaveBackgroundImage(const QString &path)
{
    if (m_strWaveBackgroundImage != path)
        m_strWaveBackgroundImage = path;
}

bool CustomLEDFrame::setMeterRunning(bool run)
{
    if (run)
        return start(m_nKind);
    stop();
    return true;
}

bool CustomLEDFrame::start(int kind)
{
    // A running meter is kept, whatever kind is asked for.
    if (m_pSource)
        return true;
    m_nKind = kind;
    // A plain stop leaves the old callback behind; it is removed here.
    deleteCallback();
    m_pCallback = new WaveletCallback;
    // Queued because onCallError deletes the callback, which must not happen during its own
    // signal.
    connect(m_pCallback, &WaveletCallback::onError, this, &CustomLEDFrame::onCallError, Qt::QueuedConnection);
    ScWindow hMain = ParameterInfo::instance()->getMainWindowHandle();
    if (!hMain && window())
        hMain = ScWindow(window()->winId());
    // Preset to failure, so an unwritten result does not pass as success.
    ScHResult hr = kHrFail;
    m_pSource = scCreateWaveletMeterSource(hMain, toScPoint(mapToGlobal(QPoint(0, 0))), m_pCallback, kind, &hr);
    if (m_pSource && hr == kHrOk) {
        m_pView = m_pSource->GetMeterView();
        sendColors();
        return true;
    }
    Log("CustomLEDFrame", 1, "CreateWaveletMeterSource = 0x%x", unsigned(hr));
    m_pSource.reset();
    deleteCallback();
    return false;
}

void CustomLEDFrame::sendColors()
{
    if (!m_pView)
        return;
    m_pView->SetColor(0, opaqueColor(m_clrLedNormalBack));
    m_pView->SetColor(1, opaqueColor(m_clrLedNormal));
    m_pView->SetColor(3, opaqueColor(m_clrFall));
    m_pView->SetColor(2, opaqueColor(m_clrLedHigh));
    m_pView->SetColor(4, opaqueColor(m_clrBack));
}

void CustomLEDFrame::stop()
{
    m_pView = nullptr;
    m_pSource.reset();
}

void CustomLEDFrame::deleteCallback()
{
    delete m_pCallback;
    m_pCallback = nullptr;
}

void CustomLEDFrame::ledMove()
{
    // The position is read when the timer fires, after the move has been handled; the meter may
    // have stopped by then, hence the view check.
    QTimer *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        if (m_pView)
            m_pView->Move(toScPoint(mapToGlobal(QPoint(0, 0))));
    });
    timer->start(1);
}

void CustomLEDFrame::onCallError(int hr)
{
    Log("CustomLEDFrame", 1, "onCallError = 0x%x", unsigned(hr));
    stop();
    deleteCallback();
    emit error();
}
