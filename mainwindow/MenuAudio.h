#pragma once

#include <QMenu>

class FrmAudioOptionMain;
class QWidgetAction;

// The drop-down menu of a sound source button: the devices of its kind
// (0 system sound, 1 microphone) to choose from, then for system sound the
// volume mixer, and the way to the sound settings ("Test" and "Settings").
class MenuAudio : public QMenu
{
    Q_OBJECT
public:
    MenuAudio(QWidget *parent, quint8 nKind);

    FrmAudioOptionMain *deviceList() const { return m_pList; }

signals:
    // Declared for the windows that connect to it; nothing emits it.
    void openAudition(bool en);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onListChanged();
    QAction *addNamedAction(const char *pszName, const QString &strText);
    static void startVolumeMixer();
    static QString volumeMixerProgram();

    quint8 m_nKind;
    QWidgetAction *m_pListAction = nullptr;
    FrmAudioOptionMain *m_pList = nullptr;
    QAction *m_pListSeparator = nullptr;
};
