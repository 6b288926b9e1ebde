/*
 * Keeps the recording options and the run-time state of the program in one shared object, so that
 * its users see the same values. The inline setters only change a field: the store follows when
 * saveAll runs, and the engine when a method such as applyClickSounds hands the values over.
 * Related options travel as blocks (AudioOption, VideoOption, MouseOption, CameraOption) that the
 * getters return by value, so a caller's copy does not follow later changes.
 */
#pragma once

#include "engine/EngineTypes.h"
#include "settings/BorderStyle.h"
#include "settings/CameraOption.h"
#include "settings/PersetInfo.h"
#include "settings/RecordType.h"
#include "settings/SegmentSetting.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>

class QWidget;

// The process-wide settings model: every recording option, read once from the
// settings store with its default and clamp, held in memory and written back
// together by saveAll. A second group of options is read from the store on
// every call and written at once. Besides, it holds run-time state that is
// never stored (recording type, captured window, task flags...).
//
// Two forms of rectangle are in use: the stored form (ScRect, right and
// bottom exclusive) and the QRect form (inclusive). Areas are in the
// coordinates of the capture display, whose top-left is (0, 0).
class ParameterInfo : public QObject
{
    Q_OBJECT
public:
    // The class owns the object, so callers do not delete it. The first call builds it, which also
    // selects the capture display and sets the mouse colours, so the engine has to be ready by
    // then.
    static ParameterInfo *instance();
    static void releaseInstance();

    // Writes every cached option back to the store.
    void saveAll();

    // ---- Options read from the store on every call, written at once ----
    QString getAudioCaptureID() const;
    // The options of this group have no field below and saveAll does not write them, so a change
    // here does not wait for saveAll.
    void setAudioCaptureID(const QString &strId);
    QString getAudioRenderID() const;
    void setAudioRenderID(const QString &strId);
    int getCaptureMode() const;
    void setCaptureMode(int mode);
    int getEditMode() const;
    void setEditMode(int mode);
    int getRecBarTrans() const;
    void setRecBarTrans(int percent);
    int getToolBarTrans() const;
    void setToolBarTrans(int percent);
    int getVideoEncoderType() const;
    void setVideoEncoderType(int type);
    int getVideoKeyFrame() const;
    void setVideoKeyFrame(int interval);
    bool isAutoRun() const;
    void setAutoRun(bool enable);
    bool isAutoSave() const;
    void setAutoSave(bool on);
    bool isBeep() const;
    void setBeep(bool on);
    bool isCapturePannel() const;
    void setCapturePannel(bool on);
    bool isCloseWhenClose() const;
    void setCloseWhenClose(bool on);
    bool isCountdown() const;
    void setCountdown(bool on);
    bool isHideDesktop() const;
    void setHideDesktop(bool on);
    bool isHideFloatBar() const;
    void setHideFloatBar(bool on);
    bool isHideMain() const;
    void setHideMain(bool on);
    bool isHideTaskbar() const;
    void setHideTaskbar(bool on);
    bool isLaunchUseLastRecord() const;
    void setLaunchUseLastRecord(bool on);
    bool isMini() const;
    void setMini(bool on);
    bool isRecShowFloat() const;
    void setRecShowFloat(bool on);
    bool isShowBoundary() const;
    void setShowBoundary(bool on);
    bool isRecToolBar() const;
    void setRecToolBar(bool on);
    bool isUse10Bit() const;
    void setUse10Bit(bool on);
    bool isUserAdminStart() const;
    void setUserAdminStart(bool on);

    // ---- Cached options (reach the store through saveAll) ----
    int getAudioQuality() const { return m_audioOption.quality; }
    // The value is not range-checked here or on loading, so the caller answers for it.
    void setAudioQuality(int quality) { m_audioOption.quality = quality; }
    void setAudioBitRate(int bitRate) { m_audioOption.bitRate = bitRate; }
    void setAudioChannels(int channels) { m_audioOption.channels = channels; }
    void setAudioCodecType(int codec) { m_audioOption.codecType = codec; }
    void setAudioCBR(bool on) { m_audioOption.cbr = on ? 1 : 0; }
    void setAudioSampleRate(int rate) { m_audioOption.sampleRate = rate; }
    int getAudioFormat() const { return m_nAudioFormat; }
    // Stores the id unchecked. An id that isAudioFormatId rejects would be held and saved, then
    // replaced by 9 at the next start.
    void setAudioFormat(int format) { m_nAudioFormat = format; }

    // These setters work on a block of their own: changing the sound of a video leaves sound
    // recordings as they are, and the other way round.
    void setVideoAudioBitRate(int bitRate) { m_videoAudioOption.bitRate = bitRate; }
    void setVideoAudioChannels(int channels) { m_videoAudioOption.channels = channels; }
    void setVideoAudioCodecType(int codec) { m_videoAudioOption.codecType = codec; }
    void setVideoAudioCBR(bool on) { m_videoAudioOption.cbr = on ? 1 : 0; }
    void setVideoAudioQuality(int quality) { m_videoAudioOption.quality = quality; }
    void setVideoAudioSampleRate(int rate) { m_videoAudioOption.sampleRate = rate; }

    bool setAudioEnable(bool on);
    bool setMicEnable(bool on);
    bool isMicNoise() const { return m_audioOption.noiseSuppress != 0; }
    void setMicNoise(bool on) { m_audioOption.noiseSuppress = on ? 1 : 0; }
    bool isMicEnhance() const { return m_bMicEnhance; }
    void setMicEnhance(bool on) { m_bMicEnhance = on; }
    // Milliseconds; the fraction is dropped.
    void setSpeakerDelay(double ms);
    void setMicDelay(double ms);

    int getVideoFormat() const { return m_nVideoFormat; }
    // Stores the id as given and leaves the held codec alone. readVideo shows the order for a
    // matching pair: settle the format first, then pass the codec through validateCodecForFormat.
    void setVideoFormat(int format) { m_nVideoFormat = format; }
    void setCodecType(int codec) { m_videoOption.codecType = codec; }
    void setVideoFrameRate(int rate) { m_videoOption.frameRate = rate; }
    // Values from 1 to 6 survive a restart; another value is held and saved as given but comes
    // back as 4.
    void setVideoQuality(int quality) { m_videoOption.quality = quality; }
    void setVideoBitRate(int bitRate) { m_videoOption.bitRate = bitRate; }
    void setVideoCFR(bool on) { m_videoOption.cfr = on ? 1 : 0; }
    void setVideoCBR(bool on) { m_videoOption.cbr = on ? 1 : 0; }
    bool isVideoStream() const { return m_bVideoStream; }
    void setVideoStream(bool on) { m_bVideoStream = on; }

    // The screenshot format; a held value outside the table becomes jpg.
    int getImageFormat(QString &strExtension);
    int getImageFormat(QString *pExtension);
    void setImageFormat(int format) { m_nImageFormat = format; }

    bool isKeepRatio() const { return m_bKeepRatio; }
    void setKeepRatio(bool on);

    void setCameraDeviceID(const QString &strId) { m_cameraOption.deviceId = strId; }
    QPoint getCameraOffset() const { return m_cameraOption.offset; }
    void setCameraOffset(const QPoint &offset) { m_cameraOption.offset = offset; }
    int getCameraTransparent() const { return m_cameraOption.transparent; }
    int getRecordCameraGame() const { return m_cameraOption.recordInGame; }
    // A null rectangle returns the window to the state of not having been placed.
    void setCameraWindowRect(const QRect &rc) { m_cameraOption.windowRect = rc; }
    bool isCameraEnable() const { return m_bCameraEnable; }
    bool setCameraEnable(int on);
    BorderStyle getCameraBorder() const { return m_cameraBorder; }
    void setCameraBorder(const BorderStyle &border) { m_cameraBorder = border; }

    bool isRecordCursor() const { return m_mouseOption.recordCursor != 0; }
    bool isHighlightMouse() const { return m_mouseOption.highlight != 0; }
    bool isClickEffect() const { return m_mouseOption.clickEffect != 0; }
    // Mind the order of the three flags: clickEffect comes before highlight, while the read and
    // save steps take highlight first. Swapped arguments would compile unnoticed.
    void setMouseOptions(bool cursor, bool clickEffect, bool highlight);
    bool isClickSound() const { return m_bClickSound; }
    // Only stores the switch; the engine follows once applyClickSounds has run.
    void setClickSound(bool on) { m_bClickSound = on; }
    QString getLeftClickSound() const { return m_strLeftClickSound; }
    QString getRightClickSound() const { return m_strRightClickSound; }
    // An empty path means no sound for that button. A path too long for the engine's buffer is
    // still held and saved, but applyClickSounds does not hand it over.
    void setLeftClickSound(const QString &strPath) { m_strLeftClickSound = strPath; }
    void setRightClickSound(const QString &strPath) { m_strRightClickSound = strPath; }
    // Hands the click sounds to the engine: the two files while "Record
    // sound of mouse clicks" is on, none otherwise.
    void applyClickSounds() const;

    bool isShowMouseKeyAll() const { return m_bShowMouseKeyAll; }
    bool isShowMouseButton() const { return m_bShowMouseButton; }
    bool isShowKeyboard() const { return m_bShowKeyboard; }
    int getKeystrokeSize() const { return m_nKeystrokeSize; }
    int getKeystrokePosition() const { return m_nKeystrokePos; }
    void setKeystrokeOptions(bool all, bool button, bool keyboard, int size, int position);
    void setShowMouseKeyAll(bool on) { m_bShowMouseKeyAll = on; }

    SegmentSetting getSegmentSetting() const { return m_segmentSetting; }
    void setSegmentSetting(const SegmentSetting &setting) { m_segmentSetting = setting; }
    int getCompletedTask() const { return m_nCompletedTask; }
    void setCompletedTask(int task) { m_nCompletedTask = task; }
    bool isTaskRecording() const { return m_bTaskRecording; }
    void setTaskRecording(bool on);
    bool isAuditionRecord() const { return m_bAuditionRecord; }
    void setAuditionRecord(bool on) { m_bAuditionRecord = on; }
    // The length at which a recording test ends by itself: 20 s; tests
    // shorten it (never stored).
    int auditionLimitSeconds() const { return m_nAuditionLimitSeconds; }
    void setAuditionLimitSeconds(int nSeconds) { m_nAuditionLimitSeconds = nSeconds; }
    // Points at the member itself, so it is never null, must not be deleted and is valid only
    // while the model lives.
    const QList<ScWindow> *getExcludeWindows() const { return &m_lstExcludeWindows; }
    void setExcludeWindows(const QList<ScWindow> &windows);
    QWidget *getMainWindow() const { return m_pMainWindow; }
    // Only the pointer is kept; the model does not own the window and its destructor leaves it
    // alone.
    void setMainWindow(QWidget *pWindow) { m_pMainWindow = pWindow; }
    ScWindow getMainWindowHandle() const { return m_hMainWindow; }
    void setMainWindowHandle(ScWindow hWindow) { m_hMainWindow = hWindow; }
    int getEntryMenuIndex() const { return m_nEntryMenuIndex; }
    void setEntryMenuIndex(int index) { m_nEntryMenuIndex = index; }
    QString getEntryMenuPrefix() const;
    bool isMoveRegion() const { return false; }
    void setTaskInfo(int a, int b, const QDateTime &start, qint64 value);
    void setSourceLevel(int value, int kind);

    // ---- Formats and codecs (no state: callable from any thread) ----
    static QString getExtensionByFormatId(int id);
    static void getExtensionByFormatId(QString &strExtension, int id);
    static int getFormatIdByExtension(const QString &strExtension);
    static bool isVideoFormatId(int id);
    static bool isAudioFormatId(int id);
    // Both parameters are int, so swapped arguments would compile; the format comes first.
    static int validateCodecForFormat(int format, int codec);
    static bool isSupportId3(const QString &strPath);

    // ---- Recording area ----
    ScRect getSelectArea() const { return m_videoOption.area; }
    // Takes the exclusive form, while setRecordRect takes the inclusive one: 1280 x 720 at the
    // origin is 0, 0, 1280, 720 here and the corners (0, 0) and (1279, 719) there.
    void setSelectArea(const ScRect &area);
    void setRecordRect(const QRect &rc);
    void setRecordRectGlobal(const QRect &rc);
    QRect getRecordRect() const;
    QRect getRecordRectOnScreen() const;
    QRect fitRectInScreen(int width, int height, const QRect &reference) const;
    bool isFullScreenArea(const ScRect &area) const;
    void setCaptureWindow(ScWindow hWindow, const ScRect &rcWindow);
    // The same with the window's rectangle in QRect form (inclusive).
    void setCaptureWindow(ScWindow hWindow, const QRect &rcWindow);
    double getAreaRatio() const;

    // ---- Fixed region and region mode ----
    void setFixedRegion(bool on);
    bool isFixedRegion() const { return m_bFixedRegion; }
    void setFixedRegionRect(const QRect &rc);
    // Comes back in the exclusive form although setFixedRegionRect takes a QRect, so right and
    // bottom are one more than those of the same region as a QRect.
    ScRect getFixedRegionRect() const { return m_rcFixedRegion; }
    int setRegionMode(int mode);
    void restoreRegionModes();

    // ---- Keystroke display position (-1, 0, 1) ----
    int getKeystrokeRow() const;
    int getKeystrokeColumn() const;

    // ---- Mouse colours (pair: click colour, highlight colour) ----
    QColor getMouseColor(int which) const;
    bool isColorCustom(int index) const;
    void setMouseColors(const QPair<QColor, QColor> &colors);
    void setMouseOptionsAndColors(
        bool cursor, bool clickEffect, bool highlight, const QPair<QColor, QColor> &colors);

    // ---- Recording type ----
    RecordType getRecordType() const { return m_nRecordType; }
    RecordType setRecordType(RecordType type);
    RecordType getPreviousRecordType() const { return m_nPrevRecordType; }
    void restoreRecordType();

    // Tells the device panels which devices the stored identifiers name.
    void applyAudioDevices();

    // ---- Option blocks and presets ----
    AudioOption getAudioOption();
    AudioOption getVideoAudioOption() const { return m_videoAudioOption; }
    void applyVideoAudioEncoding(AudioOption &option) const;
    VideoOption getVideoOption() const { return m_videoOption; }
    MouseOption getMouseOption() const { return m_mouseOption; }
    CameraOption getCameraOption() const { return m_cameraOption; }
    // Replaces the whole block. To change one field, start from getCameraOption; a freshly made
    // CameraOption would reset the device, the window's place and the rest to their defaults.
    void setCameraOption(const CameraOption &option) { m_cameraOption = option; }
    PersetInfo getCurrentInfo() const;
    void loadCurrentInfo(const PersetInfo *pInfo);

signals:
    // Carries the inclusive QRect form. Loading the stored area emits it too.
    void recordAreaChanged(const QRect &rc);
    void sgTaskStart();
    void sgShowRecToolBarChanged();
    void sgCapturedAllWindowChanged(bool bCaptured);

private:
    // Private like the destructor, so the object can be created and deleted only inside this
    // class.
    ParameterInfo();
    ~ParameterInfo() override;

    // The constructor calls the read steps in a set order; readArea relies on the capture display
    // having been chosen before it.
    void readMouseAndKeystrokes();
    void readMouseColors();
    void readVideo();
    void readArea();
    void readVideoRates();
    void readAudio();
    void readCamera();
    void readMicrophone();
    void holdMouseColors(const QColor &click, const QColor &highlight);

    void saveMouseAndKeystrokes();
    void saveVideo();
    void saveAudio();
    void saveCamera();

    void holdArea(const QRect &rc);
    static double ratioOf(const ScRect &area);
    static int truncatedMs(double ms);

    // Besides the encoding of sound recordings, this block carries the system sound and microphone
    // switches and the noise flags.
    AudioOption m_audioOption;
    // Loading fills only the encoding fields of this block; the switches and noise flags come from
    // m_audioOption.
    AudioOption m_videoAudioOption;
    // Also holds the recording area, in the exclusive form, next to the encoding values.
    VideoOption m_videoOption;
    MouseOption m_mouseOption;
    CameraOption m_cameraOption;

    // The starting values of these flags, and of the keystroke size and position, repeat the
    // defaults in readMouseAndKeystrokes, which overwrites them during construction. Change both
    // together.
    bool m_bShowMouseButton = false;
    bool m_bShowKeyboard = true;
    bool m_bShowMouseKeyAll = false;
    bool m_bClickSound = false;
    QString m_strLeftClickSound;
    QString m_strRightClickSound;
    int m_nKeystrokeSize = 1;
    int m_nKeystrokePos = 2;
    // Held in the engine's colour form; the 0 lasts only until readMouseColors fills both in. The
    // store keeps names such as #ff0000 instead.
    ScColor m_clrClick = 0;
    ScColor m_clrHighlight = 0;
    bool m_bClickColorCustom = false;
    bool m_bHighlightColorCustom = false;

    bool m_bVideoStream = true;
    // The ids 1 and 9 are also what readVideo falls back to when a stored id is not a known
    // format.
    int m_nVideoFormat = 1;
    int m_nAudioFormat = 9;
    bool m_bKeepRatio = false;
    // Derived from the area on loading and not stored; only the switch above it is.
    double m_dAreaRatio = 0.0;
    bool m_bCameraEnable = false;
    int m_nImageFormat = 0;
    bool m_bMicEnhance = false;

    RecordType m_nRecordType = RecordType_None;
    RecordType m_nPrevRecordType = RecordType_Video;
    // Neither loaded nor saved, so each start begins without a fixed region.
    bool m_bFixedRegion = false;
    bool m_bPrevFixedRegion = false;
    int m_nPrevRegionMode = 0;
    ScRect m_rcFixedRegion;
    QList<ScWindow> m_lstExcludeWindows;
    QWidget *m_pMainWindow = nullptr;
    // Set separately from m_pMainWindow; neither setter updates the other field.
    ScWindow m_hMainWindow = 0;
    bool m_bTaskRecording = false;
    bool m_bAuditionRecord = false;
    int m_nAuditionLimitSeconds = 20;
    int m_nCompletedTask = 0;
    int m_nEntryMenuIndex = 0;
    SegmentSetting m_segmentSetting;
    // Starts from the BorderStyle defaults, with a width of 4, as the constructor reads no key for
    // it.
    BorderStyle m_cameraBorder;

    int m_nTaskInfoA = 0;
    int m_nTaskInfoB = 0;
    QDateTime m_dtTaskStart;
    qint64 m_nTaskInfoValue = 0;
    int m_nSourceLevel = 0;
    int m_nMicSourceLevel = 0;
};
