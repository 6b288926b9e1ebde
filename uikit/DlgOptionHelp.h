#pragma once

#include <QDialog>

#include <functional>

namespace Ui {
class DlgOptionHelp;
}

// A frameless help bubble next to an option. The caller moves it next to its
// help button and runs exec(); the bubble keeps itself on the display.
class DlgOptionHelp : public QDialog
{
    Q_OBJECT
public:
    DlgOptionHelp(QWidget *parent, int helpType);
    ~DlgOptionHelp() override;

    // The rectangle (desktop coordinates) of the display in use; the device
    // subsystem installs its own. By default: the screen under the bubble.
    using DisplayRectProvider = std::function<QRect()>;
    static void setDisplayRectProvider(DisplayRectProvider provider);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initByType(int type);
    void keepOnScreen();
    QRect displayRect() const;

    Ui::DlgOptionHelp *m_pUi;
};
