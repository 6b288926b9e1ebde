#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class EndRecord;
class YkQuietWatch;
class QWidget;

// Makes the window after a recording ahead, hidden, while its owner is
// quiet: making it styles a large tree of widgets, which held the GUI
// thread 60-170 ms where it was made as it was asked for (at the stop of a
// recording, at a history command). Its owner says which parent the window
// is for and when it is quiet (no recording, no such window shown), takes
// the window when it shows one, and asks for the next once that one went.
class HistoryWindowAhead : public QObject
{
    Q_OBJECT
public:
    HistoryWindowAhead(std::function<QWidget *()> fnParent, std::function<bool()> fnQuiet, QObject *parent);
    ~HistoryWindowAhead() override;

    // Looks for a quiet second and makes the window then, unless one is made.
    void makeWhenQuiet();
    // The window made ahead for the parent now in use, or null (none made,
    // or made for another parent: a mini window may have taken the home
    // window's place since). The caller owns it.
    EndRecord *take();
    // Drops the window made ahead and stops looking (its owner closes).
    void drop();
    // The window made ahead and still hidden, if any.
    EndRecord *madeAhead() const { return m_pWindow; }

    static constexpr int kQuietMs = 1000;
    static constexpr int kLookMs = 500;

private:
    void makeNow();

    std::function<QWidget *()> m_fnParent;
    YkQuietWatch *m_pQuiet;
    QPointer<EndRecord> m_pWindow;
};
