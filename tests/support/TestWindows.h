#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

// Windows of another program (the test_windows helper beside the tests),
// each filled with one colour, titled and classed as asked. Ends them all on
// destruction.
class TestWindows
{
public:
    struct Plan
    {
        QString title;
        QString windowClass;
        quint32 rgb = 0; // 0xRRGGBB
        int x = 0, y = 0, width = 0, height = 0;
        QString type = "normal"; // normal, dock, desktop, lazy (no background), panel (a dock that keeps a strip
                             // of the top of the screen out of the work area)
    };

    TestWindows() = default;
    ~TestWindows();

    // Starts the helper with the windows; false when it did not answer.
    bool start(const QList<Plan> &plans);
    // One more window; its id, 0 when it did not come.
    quint64 open(const Plan &plan);
    // Destroys window index; true when done.
    bool close(int index);

    // Changes that go without waiting for the helper (it takes them in
    // order): a new place, shown or not, a new colour over the whole window
    // or over a part of it (window coordinates).
    void move(int index, int x, int y);
    void setMapped(int index, bool mapped);
    // Over all other windows, or under them (the window manager's way).
    void restack(int index, bool above);
    void setColour(int index, quint32 rgb, const QRect &part = QRect());
    // A picture on the desktop as wallpaper setters put it there: squares of
    // side pixels, left half left, right half right (0xRRGGBB), repeated
    // from the screen's corner; true once it is there.
    bool setWallpaper(quint32 left, quint32 right, int side);
    // Announces a desktop picture that does not exist, as a wallpaper
    // setter that ended without keeping its picture leaves it.
    bool announceGoneWallpaper();

    quint64 id(int index) const { return m_ids.value(index); }
    qint64 processId() const { return m_process.processId(); }

private:
    static QString planText(const Plan &plan);
    void send(const QByteArray &line);
    bool readUntil(const QByteArray &prefix, QByteArray &line);

    QProcess m_process;
    QList<quint64> m_ids;
};
