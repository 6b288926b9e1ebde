/*
 * Builds a framework message box for one call, fills it with the caller's buttons, centres it on
 * the parent if there is one and blocks in exec until it is answered.
 */
#include "uikit/UIMessageBox.h"

#include "Framework/ui/YkMessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

int UIMessageBox::showMessageBox(int icon, QWidget *parent, const QString &title, const QString &text,
    const QVector<MessageButton> &buttons, QDialogButtonBox::StandardButton defaultButton,
    Qt::WindowFlags flags)
{
    YkMessageBox box(parent, false);
    box.setWindowFlags(flags);
    box.setMsgTitle(title);
    box.setLabelInfo(text);
    box.setIcon(icon);
    box.setButtons(QDialogButtonBox::NoButton);
    for (const MessageButton &desc : buttons) {
        QPushButton *pButton = box.addButton(desc.text, desc.button);
        if (pButton && !desc.objectName.isEmpty()) {
            pButton->setObjectName(desc.objectName);
            // A new name only takes effect in the style sheet after re-styling.
            pButton->setStyle(QApplication::style());
        }
    }
    box.adjustSize();
    box.setDefaultButton(defaultButton);
    box.setWindowModality(Qt::WindowModal);
    if (parent) {
        // Shown before exec so that its geometry can be corrected. The height is raised to the
        // size hint first, 150 to 180 say, and only then is the box centred; the other order would
        // leave it too low.
        box.show();
        QRect rcBox = box.geometry();
        if (box.sizeHint().height() > rcBox.height()) {
            rcBox.setHeight(box.sizeHint().height());
        }
        rcBox.moveCenter(parent->geometry().center());
        box.setGeometry(rcBox);
    }
    return box.exec();
}
