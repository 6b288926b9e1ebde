#pragma once

// A user's steps, run one after another from a timer so that they go on
// inside the modal loops the steps themselves open (a dialog's exec, a
// menu's exec): each step is asked again every few milliseconds until it
// says it is done. A step not done in its time ends the script: its name is
// the failure, and any pop-up or modal window still up is closed so that
// every loop unwinds.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <list>

class UiScript : public QObject
{
public:
    // Returns true once done; asked again until then.
    using Step = std::function<bool()>;

    UiScript() { connect(&m_timer, &QTimer::timeout, this, &UiScript::tick); }

    // A step at the end of the script.
    void add(const QString &strName, Step step, int nTimeoutMs = 5000)
    {
        m_lstSteps.push_back({strName, std::move(step), nTimeoutMs});
    }
    // A step right after the one running now (a step that finds more work).
    // Several such steps keep the order they were added in.
    void addNext(const QString &strName, Step step, int nTimeoutMs = 5000)
    {
        m_lstSteps.insert(m_bBusy ? m_itNext : m_lstSteps.end(), {strName, std::move(step), nTimeoutMs});
    }
    // A step that runs once and is done.
    void addAction(const QString &strName, std::function<void()> action)
    {
        add(strName, [action]() {
            action();
            return true;
        });
    }

    // Runs first when a step fails (to note what the screen shows then).
    void setOnFailure(std::function<void()> onFailure) { m_onFailure = std::move(onFailure); }

    void start()
    {
        m_bDone = m_lstSteps.empty();
        m_clock.start();
        m_timer.start(10);
    }
    bool isDone() const { return m_bDone; }
    QString failure() const { return m_strFailure; }
    // Ends the script from outside (the test gave up waiting).
    void abort(const QString &strWhy)
    {
        if (!m_bDone)
            fail(strWhy);
    }

    // Whether a pop-up or a modal window was there to close.
    static bool closeWindowsInTheWay()
    {
        if (QWidget *pPopup = QApplication::activePopupWidget()) {
            pPopup->close();
            return true;
        }
        return closeModalWindow();
    }

    // Whether a modal window was there to close. A dialog is rejected: some
    // refuse a plain close (their close asks first), and their loop would
    // never end.
    static bool closeModalWindow()
    {
        QWidget *pModal = QApplication::activeModalWidget();
        if (!pModal)
            return false;
        if (auto *pDialog = qobject_cast<QDialog *>(pModal))
            pDialog->reject();
        else
            pModal->close();
        return true;
    }

private:
    struct Entry
    {
        QString strName;
        Step step;
        int nTimeoutMs;
    };

    void tick()
    {
        if (m_bBusy || m_bDone)
            return;
        m_bBusy = true;
        Entry &entry = m_lstSteps.front();
        m_itNext = std::next(m_lstSteps.begin());
        if (entry.step()) {
            m_lstSteps.pop_front();
            m_clock.restart();
            if (m_lstSteps.empty())
                finish();
        } else if (m_clock.elapsed() > entry.nTimeoutMs) {
            fail(QString("not done in %1 ms: %2").arg(entry.nTimeoutMs).arg(entry.strName));
        }
        m_bBusy = false;
    }

    void fail(const QString &strWhy)
    {
        m_strFailure = strWhy;
        // Said at once: a window left up may keep the test from saying it.
        qWarning("script ended: %s", qUtf8Printable(strWhy));
        if (m_onFailure)
            m_onFailure();
        m_lstSteps.clear();
        finish();
        closeWindowsInTheWay();
        // Closing one may return to a loop under it or run one again (a
        // window shown anew after a tool): they go too, until none runs.
        connect(&m_closer, &QTimer::timeout, this, [this] {
            if (!closeWindowsInTheWay())
                m_closer.stop();
        });
        m_closer.start(50);
    }

    void finish()
    {
        m_timer.stop();
        m_bDone = true;
    }

    std::list<Entry> m_lstSteps;
    QTimer m_timer;
    QTimer m_closer;
    QElapsedTimer m_clock;
    QString m_strFailure;
    std::function<void()> m_onFailure;
    std::list<Entry>::iterator m_itNext;
    bool m_bBusy = false;
    bool m_bDone = true;
};
