#pragma once

#include <QDialogButtonBox>
#include <QObject>
#include <QString>
#include <QVector>

class QWidget;

// The framework message box with buttons of the caller's choosing, centred on
// a parent window. Also the translation context "UIMessageBox" of the texts
// callers put on its buttons.
class UIMessageBox : public QObject
{
    Q_OBJECT
public:
    struct MessageButton
    {
        MessageButton() = default;
        MessageButton(QDialogButtonBox::StandardButton btn, QString strText, QString strObjectName)
            : button(btn)
            , text(std::move(strText))
            , objectName(std::move(strObjectName))
        {
        }
        // The role, and the value the box returns when this button is pressed.
        QDialogButtonBox::StandardButton button = QDialogButtonBox::NoButton;
        QString text; // already translated
        QString objectName; // for the style sheet; empty for none
    };

    // Returns the StandardButton value of the pressed button.
    static int showMessageBox(int icon, QWidget *parent, const QString &title, const QString &text,
        const QVector<MessageButton> &buttons, QDialogButtonBox::StandardButton defaultButton,
        Qt::WindowFlags flags);

private:
    UIMessageBox() = delete;
};
