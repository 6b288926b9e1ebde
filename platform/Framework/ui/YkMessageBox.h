/*
 * Declares a message box usable in two ways: through the static calls, which show one question and
 * return the answer, or as an object that is filled, shown with exec() and can be shown again. The
 * setters accept QMessageBox or QDialogButtonBox values and lead to the same button box.
 */
#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>

#include "Framework/ui/YkDialogBase.h"

class QLabel;
class QPushButton;

// The framework's message box: title bar, icon, the message label
// "labelinfo" and a row of buttons. exec() returns the standard-button value
// of the pressed button (QMessageBox and QDialogButtonBox share the values);
// closing without a button gives the escape button, else NoButton (0).
class YkMessageBox : public YkDialogBase
{
    Q_OBJECT
public:
    // Icon codes of setIcon.
    enum IconType {
        NoIcon = 0,
        Information = 1,
        Warning = 2,
        Critical = 3,
        Question = 4,
        Success = 5,
        // Gets the same standard picture as Information; a skin can tell them apart by the
        // iconType property.
        Tip = 6
    };

    // bStaysOnTop keeps the box above other windows.
    explicit YkMessageBox(QWidget *parent = nullptr, bool bStaysOnTop = false);
    ~YkMessageBox() override;

    void setMsgTitle(const QString &title);
    QString msgTitle() const;
    void setLabelInfo(const QString &text);
    QString labelInfo() const;
    void setIcon(int icon);
    int icon() const { return m_nIcon; }

    void setButtons(QMessageBox::StandardButtons buttons);
    void setButtons(QDialogButtonBox::StandardButtons buttons);
    // Call after setButtons, which replaces the buttons and with them the default mark. Also moves
    // the focus to the button.
    void setDefaultButton(QMessageBox::StandardButton button);
    void setDefaultButton(QDialogButtonBox::StandardButton button);
    void setEscapeButton(QMessageBox::StandardButton button);
    // The caller may restyle the returned button but must not keep it past the next setButtons,
    // which deletes it.
    QPushButton *addButton(const QString &text, QDialogButtonBox::StandardButton role);
    QPushButton *addButton(const QString &text, QMessageBox::StandardButton role);
    QPushButton *button(QMessageBox::StandardButton which) const;
    QDialogButtonBox *buttonBox() const { return m_pButtonBox; }

    int exec() override;
    // Stays NoButton when the box was closed without a click, even where exec() returned the
    // escape button's value; this tells the two cases apart.
    int clickedButton() const { return m_nClicked; }

    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton, bool bStaysOnTop = false);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton, bool bStaysOnTop = false);
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton, bool bStaysOnTop = false);

private:
    static QMessageBox::StandardButton run(int icon, QWidget *parent, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        QMessageBox::StandardButton escapeButton, bool bStaysOnTop);
    void onButtonClicked(QAbstractButton *button);
    void dropButtonIcons();

    // The widgets belong to the dialog through their Qt parents and are not deleted by hand.
    QLabel *m_pIconLabel = nullptr;
    QLabel *m_pLabelInfo = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;
    int m_nIcon = NoIcon;
    int m_nClicked = QMessageBox::NoButton;
    // NoButton means none was chosen; exec() then falls back to a lone button, if there is just
    // one.
    int m_nEscape = QMessageBox::NoButton;
};
