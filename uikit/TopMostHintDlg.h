#pragma once

#include <QDialog>

namespace Ui {
class TopMostHintDlg;
}

// A frameless, always-on-top, translucent bubble with one rich-text message.
// Its users place, show and close it; it has no timer of its own.
class TopMostHintDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TopMostHintDlg(QString text, QWidget *parent = nullptr);
    ~TopMostHintDlg() override;

    // The "recorded window is gone" message, whose link emits sgLinkActivated.
    void setWindowLostText();

signals:
    void sgLinkActivated();

private:
    Ui::TopMostHintDlg *m_pUi;
};
