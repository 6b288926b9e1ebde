#pragma once

#include "Framework/ui/YkDialogBase.h"

class QButtonGroup;

namespace Ui {
class DlgSkinChoose;
}

// Offered on the first start: lists the installed skins and applies one as
// soon as its radio button is clicked (through sgChooseSkin, whose receiver
// switches the skin before the emit returns). OK closes it.
class DlgSkinChoose : public YkDialogBase
{
    Q_OBJECT
    // Set by the skin's style sheet: the help picture beside the list.
    Q_PROPERTY(QString skinHelp MEMBER m_strSkinHelp)
public:
    explicit DlgSkinChoose(QWidget *parent);
    ~DlgSkinChoose() override;

    QString chosenSkin() const { return m_strChosenSkin; }

signals:
    void sgChooseSkin(QString);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onSkinChosen();

private:
    Ui::DlgSkinChoose *m_pUi;
    QButtonGroup *m_pGroup;
    QString m_strChosenSkin;
    QString m_strSkinHelp;
};
