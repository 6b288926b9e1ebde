#pragma once

#include <QObject>

class FrmOptionMenu;
class QMenu;
class QPoint;
class QString;

// Owner of the home window's option drop-down menu, whose only entry is the
// settings pop-up: each of its buttons asks for the Preferences on one page
// (sigRecordSetting). Also the shell operations used around the program:
// open a folder, show a file in its folder, power the computer off.
class OptionMenuManage : public QObject
{
    Q_OBJECT
public:
    static OptionMenuManage *instance();
    // Deletes the holder and its menu; instance() creates a fresh one.
    static void release();

    // The drop-down menu, created on first use.
    QMenu *getMenu();
    void execMenu(const QPoint &ptGlobal);

    // Opens the folder with the desktop's file manager; with bOnlyIfExists
    // nothing happens when it does not exist.
    static void openFolder(const QString &strPath, bool bOnlyIfExists);
    // As openFolder; with bSelectFile the containing folder opens with the
    // file selected.
    static void showInExplorer(const QString &strPath, bool bSelectFile, bool bOnlyIfExists);
    // Asks the login manager to power the computer off and returns when it
    // has answered. Other programs are never closed by force: one that
    // holds an inhibitor lock may delay or refuse it. False when refused.
    static bool powerOff();

signals:
    // The Preferences page to open (5 general, 1 output, 0 mouse and
    // keystroke, 4 hotkeys).
    void sigRecordSetting(int nPage);

private:
    OptionMenuManage() = default;
    ~OptionMenuManage() override;
    void createMenu();

    FrmOptionMenu *m_pOptionPanel = nullptr;
    QMenu *m_pOptionMenu = nullptr;
};
