#pragma once

#include "outreach/DownloadProgressCallback.h"
#include "recording/ui/CheckFreeMemory.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Free functions every part of the program uses: folders, the temporary
// folder, free space, probe writes, size texts, zoom scaling, system queries,
// start and restart helpers, the audio error class and standard message boxes.

// ---- Folders --------------------------------------------------------------
QString getAppDataFolder();
QString getLogFolder(); // created when missing
QString getMainLogFile(); // the program log "mg_log.log"
QString getTaskLogFile(); // the scheduled-recording log "mytask.log"
void makeDir(const QString &path);
QString getVideoFolder();
QString getDefaultVideoFolder(); // created
void setVideoFolder(const QString &folder);
QStringList getVideoFolderHistory();
void setVideoFolderHistory(const QStringList &folders);
QString getScreenshotsFolder(); // created
QString getDefaultScreenshotsFolder(); // created
void setScreenshotsFolder(const QString &folder);

// The temporary working folder, chosen once (the volume with the most free
// space that is not removable) and kept in "Temp/FolderPath".
QString getTempFolder();
void setMaxFreeSpaceTempDir();
void setFallbackTempDir();
QString getRecOutTempDir();
QString getThumbnailFolder();
void setUpdateDownloadFolder();

// ---- Files ----------------------------------------------------------------
// Free bytes for this user on the volume that holds the path (the path is
// created first). 0 and ok = false when the path is empty or missing.
quint64 getDiskFreeSpace(const QString &path, bool *ok = nullptr);
bool isFolderWritable(const QString &folder);
bool isSamePath(const QString &a, const QString &b);
bool hasSuffixIn(const QString &file, const QString &text);
bool isFileMd5Equal(const QString &file, const QString &expectedMd5);

// The transfer itself: downloads url into file (resuming when allowed) and
// answers 0 on success, 4 when writing the file failed, else another code.
using DownloadHandler = std::function<int(
    const QString &url, const QString &file, DownloadProgressCallback progress, void *user)>;
// Replaces the transfer (tests); an empty handler restores the real one.
void setDownloadHandler(DownloadHandler handler);
// 0 the file is there with the expected MD5 (already, or after the download);
// 1 no URL, a failed transfer, or a downloaded file whose MD5 does not match;
// 2 the file could not be written. *transferResult, when given, gets the
// transfer's own result when one ran.
int downloadFileIfChanged(const QString &file, const QString &url, const QString &expectedMd5,
    DownloadProgressCallback progress, void *user, int *transferResult = nullptr);

// "KB", "MB" or "GB" for a byte count, with the count in that unit.
QString formatSizeUnit(qint64 bytes, double &value);

// ---- System ---------------------------------------------------------------
bool ExeIsAdmin();
qint64 getBootTime();
// 7 when the volume mounted at the root is a removable (USB) device, else 0.
int GetBusType(const QString &mountRoot);
unsigned findProcessId(const QString &executableName);
bool isSystem64Bit();
bool isHighPerformanceMode();
void refreshTrayIconArea();
// Starts the program with its arguments as a list (never through a shell),
// waiting for it when asked. False whenever it was not started (or, waited
// for, did not end normally).
bool shellExecuteAsAdmin(const QString &file, const QStringList &arguments, bool wait, bool runas);
bool setUserAdminStart(bool on);
void restartComputer();
int getAudioErrCode(bool systemSoundOn, bool microphoneOn);
QString getDefaultFontFamily();
QSize getZoomedSize(const QSize &size);
QRect getZoomedRect(const QRect &rect);
// Skin images are drawn at twice their size: halved, and scaled only above 125 %.
QSize getZoomedSize(const QSize &size, double zoomDpi);
double zoomFactorFor(double zoomDpi);

// ---- Message boxes --------------------------------------------------------
int showMessageWithButton(QWidget *parent, const QString &text, const QString &buttonText);
int topWarning(QWidget *parent, const QString &text, bool withCancel = false);
int showErrorReportBox(QWidget *parent, int type, const QString &text);
