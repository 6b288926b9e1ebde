#pragma once

#include <QObject>

class QMenu;
class QPoint;

// Owner of the home window's option drop-down menu: each of its entries asks
// for the Preferences on one page (sigRecordSetting). Also the options that
// act on the computer.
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

    QMenu *m_pOptionMenu = nullptr;
};
