#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QRadioButton;
class QVBoxLayout;

// The radio list of the sound devices of one kind (0 speakers, 1
// microphones) that the audio drop-down menus embed: "Default Device" first,
// then every device in the engine's order. A click selects that device at
// once and, once the engine took it, stores it and announces it through the
// device manager; a chosen device that goes away outside a recording falls
// back to the default. The list is
// rebuilt when the device lists or the selection change, and says so with
// listChanged() so that its menu can take the new size.
class FrmAudioOptionMain : public QFrame
{
    Q_OBJECT
public:
    explicit FrmAudioOptionMain(QWidget *parent = nullptr);

    // Stores the kind and rebuilds the list.
    void setType(int nKind);
    int type() const { return m_nKind; }

public slots:
    void onRadioButtonClicked(bool bChecked);

signals:
    void listChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void onDeviceListChanged(bool bRender);
    void onStateChanged(bool bMic, int nState);
    QRadioButton *addButton(const QString &strText, bool bChecked);
    void retranslate();

    QLabel *m_pLabInfo = nullptr;
    QVBoxLayout *m_pDeviceLayout = nullptr;
    int m_nKind = 0;
    QList<QRadioButton *> m_lstButtons;
};
