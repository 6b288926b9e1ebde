#pragma once

#include "Framework/YkMainWindowBase.h"

class QLabel;

// The application's top-level window. This first form is the frame the
// entry function needs: the framework's window with its title bar, an empty
// client area and the start-up hooks; closing it ends the application.
class MainWindowBase : public YkMainWindowBase
{
    Q_OBJECT
public:
    explicit MainWindowBase(QWidget *parent = nullptr);
    ~MainWindowBase() override;

    // The window that parents the program's dialogs.
    QWidget *getActiveWindow();

    void initDefaultMode();
    void showModeGuide(bool bForce);
    void switchToMiniMode();
    void runTaskByName(const QString &strTaskName);
    void connectSkinChooser(QObject *pSkinChooser);
    void startGamePreset();
    void startDefaultPreset();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_pLabelHome = nullptr;
};
