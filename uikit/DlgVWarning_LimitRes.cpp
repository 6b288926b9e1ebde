/*
 * Reworks the one-button warning into a text with a link, and starts a display settings program
 * when the link is clicked. The handler walks a fixed list of commands and stops at the first that
 * starts.
 */
#include "uikit/DlgVWarning_LimitRes.h"

#include "ui_DlgVWarning.h"

#include "Utility/Log.h"

#include <QProcess>
#include <QStandardPaths>

DlgVWarning_LimitRes::DlgVWarning_LimitRes(QWidget *parent)
    : DlgVWarning(parent)
{
    // The base constructor hid frmCtrl and lblTipText2 for the plain warning; both come back here
    // and the usual button row goes.
    m_pUi->frmButtonGroup->hide();
    m_pUi->frmCtrl->show();
    m_pUi->lblTipText2->show();
    m_pUi->lblTipText2->setText(
        tr("<a href=\"https://display.settings.invalid/\">Go to screen resolution settings</a>"));
    // The link target is a placeholder: the handler opens the settings tool.
    connect(m_pUi->lblTipText2, &QLabel::linkActivated, this, [](const QString &) { openDisplaySettings(); });
    // Applies the style sheet now instead of at the first show.
    ensurePolished();
}

bool DlgVWarning_LimitRes::openDisplaySettings()
{
    // The display settings of the common desktops, then the plain RandR tools.
    static const QList<QStringList> s_lstTools = {
        {"gnome-control-center", "display"},
        {"kcmshell5", "kcm_kscreen"},
        {"xfce4-display-settings"},
        {"cinnamon-settings", "display"},
        {"mate-display-properties"},
        {"lxqt-config-monitor"},
        {"arandr"},
        {"lxrandr"},
    };
    // Order is preference: a tool that is missing, or found but fails to start, passes the turn to
    // the next.
    for (const QStringList &lstTool : s_lstTools) {
        const QString strProgram = QStandardPaths::findExecutable(lstTool.first());
        if (strProgram.isEmpty()) {
            continue;
        }
        // The entry's first item is the program, the rest its arguments: "kcmshell5" gets
        // "kcm_kscreen", "arandr" gets none.
        if (QProcess::startDetached(strProgram, lstTool.mid(1))) {
            Log("DlgVWarning_LimitRes", 1, "display settings: %s", qPrintable(strProgram));
            return true;
        }
    }
    Log("DlgVWarning_LimitRes", 1, "no display settings tool found");
    return false;
}
