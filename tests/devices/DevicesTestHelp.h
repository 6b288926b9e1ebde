#pragma once

// Helpers of the device tests: answers the message boxes the device manager
// shows, and a boot time chosen by the test.

#include "Framework/ui/YkMessageBox.h"
#include "os/SystemInfo.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Presses the given button of every message box that opens while it lives,
// and keeps the boxes' texts.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            lstTexts << box->labelInfo();
            if (QPushButton *button = box->button(m_answer))
                button->click();
            else
                box->reject();
        });
        timer->start(10);
    }
    QStringList lstTexts;

private:
    QMessageBox::StandardButton m_answer;
};

class FixedBootTime : public SystemInfo
{
public:
    explicit FixedBootTime(qint64 nBootTime)
        : m_nBootTime(nBootTime)
    {
        SystemInfo::setInstance(this);
    }
    ~FixedBootTime() override { SystemInfo::setInstance(nullptr); }
    qint64 bootTime() const override { return m_nBootTime; }

private:
    qint64 m_nBootTime;
};
