#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the recording controller needs of the program around it: folders,
// message boxes, usage statistics, the tray icon and the local failure
// report. The start-up installs the program's implementation; tests install
// one that answers without opening any window. Without one installed, the
// controller uses this base, which shows nothing, logs each message, answers
// as if OK was pressed and keeps folders in the settings store.
class RecordHost
{
public:
    virtual ~RecordHost() = default;

    // The installed host (never null: the quiet base when none is installed).
    static RecordHost *instance();
    // Installs a host (not owned); nullptr goes back to the quiet base.
    static void setInstance(RecordHost *pHost);

    // ---- Folders ----
    virtual QString videoFolder();
    virtual QString defaultVideoFolder();
    virtual void setVideoFolder(const QString &strFolder);
    virtual QStringList videoFolderHistory();
    virtual void setVideoFolderHistory(const QStringList &lstFolders);
    virtual QString screenshotsFolder();
    virtual QString defaultScreenshotsFolder();
    virtual void setScreenshotsFolder(const QString &strFolder);
    virtual bool isFolderWritable(const QString &strFolder);
    // Lets the user pick a folder; empty when cancelled.
    virtual QString chooseFolder(const QString &strCurrent);
    // The folder made for a drive root: brand and product name below it.
    virtual QString productFolderName();

    // ---- Boxes (modal; the return values are those of the program's boxes) ----
    // QMessageBox::Ok or QMessageBox::Cancel.
    virtual int topWarning(QWidget *pParent, const QString &strText, bool bWithCancel);
    // Kinds and results of the program's error report box: 1 confirmed
    // (guides), 2 closed, 3 another box is open, 4 Retry.
    virtual int errorReportBox(QWidget *pParent, int nKind, const QString &strText);
    // The request to switch to the built-in speaker: 1 accepted.
    virtual int vadEnableRequest(QWidget *pParent);
    // A plain warning with only OK and the program name as title.
    virtual void warning(QWidget *pParent, const QString &strText);
    // Opens the system's sound settings.
    virtual void openSoundSettings();

    // ---- Engine and device facts ----
    // The audio error class of the sources still on (0 none .. 5 other).
    virtual int audioErrorClass(bool bSystemSound, bool bMicrophone);

    // ---- Usage statistics (category "c_recorderbehavior", value 0) ----
    virtual void sendEvent(int nType, const QString &strAction, const QString &strLabel);
    // The event predefined for an id (e.g. 0x4204, a snapshot entry point).
    virtual void sendEventById(int nId);
    // The first creation or recording failure: written to the local logs
    // folder for a later feedback; nothing is sent from here.
    virtual void writeFailureReport(const QString &strLabel);

    // ---- Tray icon ----
    virtual void trayRecording(bool bVideo);
    virtual void trayPaused();
    virtual void trayResumed();
    virtual void trayStopped();
    // Emits the tray's own hide or show request of the floating panel.
    virtual void trayFloatPanel(bool bShow);
    // Shows or hides both floating-panel entries of the tray menu.
    virtual void trayFloatPanelEntries(bool bVisible);

    // ---- Windows ----
    // Brings a minimised window back (maximised when it was before).
    virtual void restoreWindow(quint64 hWindow);

    // ---- Fonts ----
    // The product's font family for the system language, else the
    // application font's.
    virtual QString defaultFontFamily();

    // ---- Clipboard ----
    virtual void copyImageToClipboard(const QString &strPath);

protected:
    RecordHost() = default;
};
