// Values of the settings model worked out from several fields: the recording
// area in its two forms, the fixed region, the keystroke position, the mouse
// colours, the recording type and the choice of the audio devices.

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "os/WindowSystem.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"

namespace {

// QRect::right() and bottom() name the last pixel inside the rectangle, while ScRect keeps the
// edge just past it, hence the added one. A 1920x1080 rectangle at (0,0) has right() 1919 and is
// stored with right 1920, so right minus left is the width.
ScRect storedForm(const QRect &rc)
{
    ScRect area;
    area.left = rc.left();
    area.top = rc.top();
    area.right = rc.right() + 1;
    area.bottom = rc.bottom() + 1;
    return area;
}

// Inverse of storedForm: a stored right of 1920 becomes the inclusive 1919. A stored area whose
// left equals its right comes out with width 0.
QRect rectForm(const ScRect &area)
{
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

QRect captureDisplayRect()
{
    return DeviceQueries::instance()->getCurDisplaySizeRect();
}

QPoint captureDisplayTopLeft()
{
    return DeviceQueries::instance()->getDisplayTopLeft(scGetCaptureDisplayIndex());
}

// The name of the device whose identifier is strId, or strName unchanged.
QString deviceName(
    const QString &strId, const QStringList &ids, const QStringList &names, const QString &strName)
{
    // An identifier that is not in the list gives index -1. The upper bound covers a name list
    // shorter than the identifier list.
    const int index = ids.indexOf(strId);
    if (index < 0 || index >= names.size())
        return strName;
    return names.at(index);
}

} // namespace

// Width over height; the casts keep the fraction, so 1920x1080 gives about 1.78 instead of 1.
double ParameterInfo::ratioOf(const ScRect &area)
{
    return double(area.right - area.left) / double(area.bottom - area.top);
}

// Replaces the area and drops any chosen window, but emits nothing. This lets loadCurrentInfo
// bring the ratio up to date before it announces the change itself.
void ParameterInfo::holdArea(const QRect &rc)
{
    m_videoOption.area = storedForm(rc);
    m_videoOption.window = 0;
}

void ParameterInfo::setSelectArea(const ScRect &area)
{
    m_videoOption.area = area;
    m_videoOption.window = 0;
    emit recordAreaChanged(rectForm(area));
}

void ParameterInfo::setRecordRect(const QRect &rc)
{
    holdArea(rc);
    emit recordAreaChanged(rc);
}

// Turns desktop coordinates into coordinates relative to the captured display. With that display
// at (1920,0), a global left of 2000 is stored as 80.
void ParameterInfo::setRecordRectGlobal(const QRect &rc)
{
    const QPoint topLeft = captureDisplayTopLeft();
    setRecordRect(rc.translated(-topLeft.x(), -topLeft.y()));
}

QRect ParameterInfo::getRecordRect() const
{
    // The stored area counts for every type except game recording, which follows a window or the
    // whole display instead.
    if (m_nRecordType != RecordType_Game)
        return rectForm(m_videoOption.area);
    if (m_videoOption.window == 0)
        return captureDisplayRect();
    // A window that no longer exists gives the null rectangle.
    return WindowSystem::instance()->frameGeometry(WId(m_videoOption.window));
}

// Adds back the offset that setRecordRectGlobal subtracts, so outside game recording an area
// stored through it returns at its global position.
QRect ParameterInfo::getRecordRectOnScreen() const
{
    const QPoint topLeft = captureDisplayTopLeft();
    return getRecordRect().translated(topLeft.x(), topLeft.y());
}

// Centres a width x height rectangle on the reference, then pushes it back inside the captured
// display one edge at a time. The reference's size affects the result through its centre alone.
QRect ParameterInfo::fitRectInScreen(int width, int height, const QRect &reference) const
{
    QRect r(QPoint(reference.left(), reference.top()),
        QPoint(reference.left() + width - 1, reference.top() + height - 1));
    r.moveCenter(reference.center());
    const QRect d = captureDisplayRect();
    // If the bottom is 1100 and the display ends at 1079, the centre moves up by 21. Moving the
    // centre keeps the size unchanged.
    if (r.bottom() > d.bottom()) {
        const QPoint c = r.center();
        r.moveCenter(QPoint(c.x(), c.y() - r.bottom() + d.bottom()));
    }
    if (r.right() > d.right()) {
        const QPoint c = r.center();
        r.moveCenter(QPoint(c.x() - r.right() + d.right(), c.y()));
    }
    // Top and left are tested after bottom and right, so a rectangle larger than the display keeps
    // its top left corner visible and overflows at the other end.
    if (r.top() < d.top()) {
        const QPoint c = r.center();
        r.moveCenter(QPoint(c.x(), c.y() - r.top() + d.top()));
    }
    if (r.left() < d.left()) {
        const QPoint c = r.center();
        r.moveCenter(QPoint(c.x() - r.left() + d.left(), c.y()));
    }
    return r;
}

bool ParameterInfo::isFullScreenArea(const ScRect &area) const
{
    // Both sides are in the stored form with exclusive edges; an area one pixel smaller does not
    // count as full screen.
    return area == storedForm(captureDisplayRect());
}

// Leaves the recording area alone and emits no signal. The area setters reset the window to 0, so
// set the area first and the window afterwards.
void ParameterInfo::setCaptureWindow(ScWindow hWindow, const ScRect &rcWindow)
{
    m_videoOption.window = hWindow;
    m_videoOption.windowRect = rcWindow;
}

void ParameterInfo::setCaptureWindow(ScWindow hWindow, const QRect &rcWindow)
{
    setCaptureWindow(hWindow, storedForm(rcWindow));
}

double ParameterInfo::getAreaRatio() const
{
    // A ratio of exactly 0.0 counts as not set, and callers get 1.0 in its place.
    if (m_dAreaRatio == 0.0) {
        Log("ParameterInfo", 2, "get Ratio = 0");
        return 1.0;
    }
    return m_dAreaRatio;
}

// The ratio is taken from the present area whether the lock goes on or off. setRecordRect does not
// refresh it, so it stays at this value when the area changes later.
void ParameterInfo::setKeepRatio(bool on)
{
    m_bKeepRatio = on;
    m_dAreaRatio = ratioOf(m_videoOption.area);
}

void ParameterInfo::setFixedRegion(bool on)
{
    // One step of history is kept, and it must be saved before the new value is stored. Setting
    // the same value twice makes both equal, and restoreRegionModes then changes nothing for this
    // flag.
    m_bPrevFixedRegion = m_bFixedRegion;
    m_bFixedRegion = on;
}

void ParameterInfo::setFixedRegionRect(const QRect &rc)
{
    m_rcFixedRegion = storedForm(rc);
}

int ParameterInfo::setRegionMode(int mode)
{
    m_nPrevRegionMode = m_mouseOption.regionMode;
    m_mouseOption.regionMode = mode;
    return m_nPrevRegionMode;
}

// Swaps instead of copying, so a second call undoes the first.
void ParameterInfo::restoreRegionModes()
{
    std::swap(m_bFixedRegion, m_bPrevFixedRegion);
    std::swap(m_mouseOption.regionMode, m_nPrevRegionMode);
}

// The stored position is the Preferences list's value: column x 3 + row
// ("Bottom-left" is 2, "Top-right" 6), so that what the user picked is
// where the keystrokes show.
int ParameterInfo::getKeystrokeRow() const
{
    if (m_nKeystrokePos < 0 || m_nKeystrokePos > 8)
        return 0;
    // Maps the remainders 0, 1, 2 to -1, 0, 1 from top to bottom. Position 2 gives row 1 and
    // column -1, position 6 gives row -1 and column 1; positions outside 0 to 8 count as the
    // centre.
    return m_nKeystrokePos % 3 - 1;
}

int ParameterInfo::getKeystrokeColumn() const
{
    if (m_nKeystrokePos < 0 || m_nKeystrokePos > 8)
        return 0;
    return m_nKeystrokePos / 3 - 1;
}

QColor ParameterInfo::getMouseColor(int which) const
{
    // Index 1 means the highlight and any other value the click colour; isColorCustom uses the
    // same numbering.
    return colorFromEngine(which == 1 ? m_clrHighlight : m_clrClick);
}

bool ParameterInfo::isColorCustom(int index) const
{
    return index == 1 ? m_bHighlightColorCustom : m_bClickColorCustom;
}

void ParameterInfo::holdMouseColors(const QColor &click, const QColor &highlight)
{
    m_clrClick = engineColor(click);
    m_clrHighlight = engineColor(highlight);
}

// The pair holds the click colour first and the highlight second. holdMouseColors must run first
// because the engine is given the converted fields.
void ParameterInfo::setMouseColors(const QPair<QColor, QColor> &colors)
{
    holdMouseColors(colors.first, colors.second);
    scSetMouseHighlightColor(m_clrHighlight);
    scSetMouseClickColor(m_clrClick);
    YkSettings *settings = YkSettings::instance();
    // The custom flags are read back from the store, not worked out from the colours, so write
    // them there before calling this.
    m_bClickColorCustom
        = settings->applicationParam(QStringLiteral("MouseEnable/ColorCustom"), false).toBool();
    m_bHighlightColorCustom
        = settings->applicationParam(QStringLiteral("MouseEnable/HlColorCustom"), false).toBool();
}

void ParameterInfo::setMouseOptionsAndColors(
    bool cursor, bool clickEffect, bool highlight, const QPair<QColor, QColor> &colors)
{
    setMouseColors(colors);
    setMouseOptions(cursor, clickEffect, highlight);
}

RecordType ParameterInfo::setRecordType(RecordType type)
{
    const RecordType old = m_nRecordType;
    m_nPrevRecordType = old;
    m_nRecordType = type;
    return old;
}

void ParameterInfo::restoreRecordType()
{
    // The previous type is copied, not swapped. RecordType_None means there is no earlier type, so
    // the video preset is selected instead of the previous one.
    m_nRecordType = m_nPrevRecordType;
    if (m_nRecordType == RecordType_None)
        PersetRecord::instance()->selectPreset(PersetRecord::presetUuid(RecordType_Video));
    else
        PersetRecord::instance()->restorePreviousPreset();
}

// Looks up the stored identifiers and hands the devices on by name. loadCurrentInfo therefore has
// to store both identifiers before it calls this.
void ParameterInfo::applyAudioDevices()
{
    DeviceQueries *devices = DeviceQueries::instance();

    QString micName = tr("Default Device");
    const QString captureId = getAudioCaptureID();
    if (!captureId.isEmpty()) {
        QStringList ids;
        QStringList names;
        devices->getMicDevices(ids, names);
        micName = deviceName(captureId, ids, names, micName);
    }
    devices->audioSelectDeviceChanged(true, micName);

    // This fallback name remains when no render identifier is stored or the stored one is not in
    // the present device list.
    QString speakerName = scIsVirtualAudioDeviceInstalled() != 0
        ? QStringLiteral("Quellar Virtual Audio Device")
        : tr("Default Device");
    const QString renderId = getAudioRenderID();
    if (!renderId.isEmpty()) {
        QStringList ids;
        QStringList names;
        devices->getSpeakerDevices(ids, names);
        speakerName = deviceName(renderId, ids, names, speakerName);
    }
    devices->audioSelectDeviceChanged(false, speakerName);
}
