#pragma once

// The texts of the program's message boxes met while it lives; each is
// answered with a real click on the given button, again now and then should
// the window manager still be placing it. A box no click reaches in 20 s is
// closed with its text marked, so the test fails where it would hang.
#include "Framework/ui/YkMessageBox.h"
#include "support/XdoWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

class BoxClicker : public QObject
{
public:
    explicit BoxClicker(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
            if (!pBox || !pBox->isVisible())
                return;
            QPushButton *pButton = pBox->button(m_answer);
            if (!pButton || !pButton->isVisible())
                return;
            if (!pBox->property("seen").toBool()) {
                pBox->setProperty("seen", true);
                lstTexts << pBox->labelInfo();
                m_shown.start();
            }
            if (m_shown.elapsed() > 20000) {
                lstTexts.last().prepend(QStringLiteral("(no click reached the box) "));
                pBox->reject();
                return;
            }
            if (m_clock.isValid() && m_clock.elapsed() < 400)
                return;
            m_clock.start();
            clickOn(pButton);
        });
        m_timer.start(20);
    }
    QStringList lstTexts;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_shown;
    QMessageBox::StandardButton m_answer;
};
