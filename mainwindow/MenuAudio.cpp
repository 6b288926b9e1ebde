/*
 * Builds a menu whose first entry is a complete device-list widget, followed by ordinary text
 * actions. The order is fixed at construction; when the list reports a change, its entry is taken
 * out and put back at the same place. Text actions carry object names, by which a language change
 * finds them again. The mixer runs as a separate process, while the other text actions go out
 * through the shared signal hub.
 */
#include "mainwindow/MenuAudio.h"

#include "devices/FrmAudioOptionMain.h"
#include "uikit/SignalsTransfer.h"

#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidgetAction>

namespace {

// The sound server's own mixer of playing and recording streams.
const char *const kMixerProgram = "pavucontrol";

} // namespace

MenuAudio::MenuAudio(QWidget *parent, quint8 nKind)
    : QMenu(parent)
    , m_nKind(nKind)
{
    m_pListAction = new QWidgetAction(this);
    m_pList = new FrmAudioOptionMain(this);
    // The kind is set before listChanged is connected, so a signal sent while the list fills does
    // not reach onListChanged, which relies on the separator made below.
    m_pList->setType(m_nKind);
    m_pListAction->setDefaultWidget(m_pList);
    addAction(m_pListAction);
    connect(m_pList, &FrmAudioOptionMain::listChanged, this, &MenuAudio::onListChanged);
    m_pListSeparator = addSeparator();
    if (m_nKind == 0) {
        QAction *pMixer = addNamedAction("actVolumeMux", tr("Volume Mixer"));
        // Without the mixer installed the entry stays, greyed out.
        pMixer->setEnabled(!volumeMixerProgram().isEmpty());
        connect(pMixer, &QAction::triggered, this, &MenuAudio::startVolumeMixer);
    }
    SignalsTransfer *pHub = SignalsTransfer::instance();
    connect(addNamedAction("actAudition", tr("Test")), &QAction::triggered, pHub,
        &SignalsTransfer::sgNowOpenOptionsAduio);
    addSeparator();
    connect(addNamedAction("actAuditionOpt", tr("Settings")), &QAction::triggered, pHub,
        &SignalsTransfer::sgNowOpenOptionsAduio);
}

// The object name is the key changeEvent looks for, so a new text action needs a branch there as
// well to follow the language.
QAction *MenuAudio::addNamedAction(const char *pszName, const QString &strText)
{
    auto *pAction = new QAction(strText, this);
    pAction->setObjectName(QString::fromLatin1(pszName));
    addAction(pAction);
    return pAction;
}

QString MenuAudio::volumeMixerProgram()
{
    return QStandardPaths::findExecutable(QString::fromLatin1(kMixerProgram));
}

// What becomes of the mixer is its own business: no message either way.
void MenuAudio::startVolumeMixer()
{
    // Looked up again at the click, as the program may have been removed since the menu was built.
    const QString strProgram = volumeMixerProgram();
    if (!strProgram.isEmpty())
        QProcess::startDetached(strProgram, {});
}

// Taking the entry out and inserting it again makes the menu measure the widget anew. The
// separator marks its place at the top, and removeAction does not delete the action.
void MenuAudio::onListChanged()
{
    hide();
    removeAction(m_pListAction);
    insertAction(m_pListSeparator, m_pListAction);
    updateGeometry();
}

void MenuAudio::changeEvent(QEvent *event)
{
    QMenu::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The list entry and the separators have none of these names and are passed over.
    for (QAction *pAction : actions()) {
        const QString strName = pAction->objectName();
        if (strName == QLatin1String("actVolumeMux"))
            pAction->setText(tr("Volume Mixer"));
        else if (strName == QLatin1String("actAudition"))
            pAction->setText(tr("Test"));
        else if (strName == QLatin1String("actAuditionOpt"))
            pAction->setText(tr("Settings"));
    }
}
