#pragma once

#include <QFrame>

class QAbstractButton;
class QButtonGroup;
class QToolButton;
class QVBoxLayout;

// The panel inside the preset drop-down menu: a scrolling column of group
// headers, preset buttons and hints, with a "Manage" button below. It only
// relays clicks; what a click means is the preset store's business.
class GwMenu : public QFrame
{
    Q_OBJECT
public:
    explicit GwMenu(QWidget *parent = nullptr, bool settingsText = false);

    // Appends a button to the column and to the exclusive button group.
    void addPresetButton(QAbstractButton *button);
    // Appends a widget (header, hint) to the column only.
    void addItemWidget(QWidget *widget);
    // Removes the button from the column and the group, then deletes it.
    void removePresetButton(QAbstractButton *button);
    // Removes the widget from the column, then deletes it.
    void removeItemWidget(QWidget *widget);

signals:
    void buttonClicked(QAbstractButton *button);
    void manageClicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QButtonGroup *m_pButtonGroup = nullptr;
    QVBoxLayout *m_pButtonLayout = nullptr;
    QToolButton *m_pBtnManager = nullptr;
};
