// The home window's entry points whose behaviour comes with the features
// behind them (the adjust box). Each keeps the interface the shell, the
// floating bar, the tray and the hotkeys are wired to.
#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"
#include "recording/ui/InitCoreProperty.h"
#include "settings/ParameterInfo.h"
#include "ui_MainWindow.h"

// ---- Adjust box and recording toolbar ------------------------------------------------

void MainWindow::cancelToolbarWindowSelect()
{
    closeToolbarMagnifier();
}

// ---- Shell hand-over -----------------------------------------------------------------

void MainWindow::initCoreProperty()
{
    connect(this, &MainWindow::inited, this, &MainWindow::onInited, Qt::UniqueConnection);
    InitCoreProperty::instance()->applyCoreColors();
    update();
}
