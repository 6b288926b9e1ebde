#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLocalServer;
class QLockFile;

// One running instance per user session: a lock file decides who runs, and a
// local socket lets a second start ask the running one to come to the front.
class YkSingleInstance : public QObject
{
    Q_OBJECT
public:
    static YkSingleInstance *instance();
    // True when it exists (created and not released).
    static bool exists();
    // Releases the lock and the socket; instance() creates a fresh guard.
    static void release();

    // True when this process may run. False when another instance holds the
    // lock; that instance has then been asked to bring its window forward.
    bool isAppRunnabled();

    void setTopLevelWidget(QWidget *widget);
    QWidget *topLevelWidget() const { return m_pTopLevel; }
    void bringTopLevelWidgetToFront();

    // Lock file and socket name in use (per user, in the runtime folder).
    static QString lockFilePath();
    static QString serverName();

signals:
    void sgBroughtToFront();

private:
    YkSingleInstance();
    ~YkSingleInstance() override;
    void onNewConnection();
    bool askRunningInstance();

    QLockFile *m_pLock = nullptr;
    QLocalServer *m_pServer = nullptr;
    QPointer<QWidget> m_pTopLevel;
    int m_nState = 0; // 0 unknown, 1 we run, 2 another instance runs
};
