#pragma once

#include <QFrame>

class QRadioButton;

namespace Ui {
class GwSkinShow;
}

// One skin in the skin chooser: a radio button with the skin's display name
// and its preview picture.
class GwSkinShow : public QFrame
{
    Q_OBJECT
    // Set by the skin's style sheet: the preview pictures of all skins, ";"-separated.
    Q_PROPERTY(QString skins MEMBER m_strSkins)
public:
    explicit GwSkinShow(QWidget *parent);
    ~GwSkinShow() override;

    void setSkin(const QString &name);
    QRadioButton *radioButton() const;

    // The first path of the ";"-separated list that contains the skin name.
    static QString previewPath(const QString &strSkins, const QString &strSkin);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::GwSkinShow *m_pUi;
    QString m_strSkins;
    QString m_strSkin;
};
