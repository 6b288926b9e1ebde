#pragma once

#include <QString>
#include <QWidget>

#include "Framework/ui/YkWindowChrome.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class YkFrameTitleBar;

// Base of the application's main window: frameless, with the framework's
// title bar, the client frame "ykMainWindowClient", the standard menus (skin,
// language, help) and a remembered window position.
//
// Derived windows answer the virtual hooks; the framework asks them before it
// interrupts the user (language switch, feedback, closing).
class YkMainWindowBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int windowFlags READ windowFlagsValue WRITE setWindowFlagsValue NOTIFY windowFlagsChanged)
    Q_PROPERTY(int windowFlagsEx READ windowFlagsEx WRITE setWindowFlagsEx NOTIFY windowFlagsExChanged)
public:
    // Standard actions, numbered 1 to 11 (QAction::data); numbers without an
    // action on this platform answer null from standardAction().
    enum StandardAction {
        ActHelp = 1,
        ActHomepage = 2,
        ActAbout = 4,
        ActFeedback = 9,
        ActLast = 11,
    };

    explicit YkMainWindowBase(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~YkMainWindowBase() override;

    void setWindowFlags(Qt::WindowFlags flags);
    int windowFlagsValue() const { return int(m_chrome.flags()); }
    void setWindowFlagsValue(int flags) { setWindowFlags(Qt::WindowFlags(flags)); }
    int windowFlagsEx() const { return m_chrome.flagsEx(); }
    void setWindowFlagsEx(int flagsEx);

    // Adds the skin menu (actions carry the skin name as data), the language
    // menu (the language code as data) and the help menu to a menu bar.
    void appendStandardMenus(QMenuBar *pMenuBar);
    // Last step of a derived constructor: title bar (bHasTitleBar, with the
    // icon when bShowIcon) and menu bar above the client frame.
    void postCreateDerivedMainWindow(
        bool bHasTitleBar = true, bool bShowIcon = true, QMenuBar *pMenuBar = nullptr);
    // A widget shown in the title bar between the title and the buttons.
    void setCustomTitleContents(QWidget *widget);
    QWidget *clientFrame();
    YkFrameTitleBar *titleBar() const { return m_chrome.titleBar(); }
    // What appendStandardMenus built (null before).
    QMenu *skinMenu() const { return m_pMenuSkin; }
    QMenu *languageMenu() const { return m_pMenuLanguage; }
    QMenu *helpMenu() const { return m_pMenuHelp; }
    QAction *standardAction(int id) const;

    virtual void retranslateUi();
    // Title bar text: the window title, or the product name when it is empty.
    void updateWindowTitle();
    void setLargeIcon(const QString &path);
    QString largeIconPath() const { return m_strLargeIcon; }

    // Places the window: the position saved last time when it is still on a
    // screen; otherwise centred (bCenter) on the primary screen or at (x, y).
    void loadDefaultWindowPos(int x, int y, bool bCenter);
    void saveWindowPos();
    void setAppEventLoopStarted();
    bool isAppEventLoopStarted() const { return m_bEventLoopStarted; }

    // Hooks a derived window answers.
    virtual bool isSilentMode() { return false; }
    virtual bool isRecordingBusy() { return false; }
    virtual bool isInterruptForbidden() { return false; }
    virtual bool isExitBusy() { return isRecordingBusy(); }
    // Asked before the language changes: true when the window handled the
    // change itself and the framework must not switch now; false switches.
    virtual bool onLanguageChanging(const QString &language) { return false; }
    virtual bool onFeedbackRequested(bool show) { return false; }
    virtual bool isNeedCheckWhenClose() { return true; }
    virtual void releaseObject(QObject *object) { delete object; }

public slots:
    virtual void on_changeSkin();
    // Connect a menu's aboutToShow to this when it holds the standard entries.
    void onMenuHelpToShow();

signals:
    void windowFlagsChanged(int flags);
    void windowFlagsExChanged(int flagsEx);

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onSkinAction(QAction *action);
    void onLanguageAction(QAction *action);
    void runStandardAction(int id);
    static QString supportUrl();
    void openSupportPage();
    void refreshMenuChecks();

    YkWindowChrome m_chrome;
    QString m_strLargeIcon;
    bool m_bEventLoopStarted = false;
    QMenu *m_pMenuSkin = nullptr;
    QMenu *m_pMenuLanguage = nullptr;
    QMenu *m_pMenuHelp = nullptr;
    QActionGroup *m_pSkinGroup = nullptr;
    QActionGroup *m_pLanguageGroup = nullptr;
    QAction *m_pStandardActions[ActLast + 1] = {};
};
