#pragma once

#include <QObject>

// Owner of phone mirroring. This first form carries the signal the shell
// follows; the phone links come with the mirroring work.
class MirrorManager : public QObject
{
    Q_OBJECT
public:
    static MirrorManager *instance();
    // Deletes the owner; instance() creates a fresh one.
    static void release();
    // Brings the open phone mirror windows to the front.
    void showMirrorWindows();

signals:
    // The user asked for the feedback form.
    void sgfeedback();
    // The phone wizard closed: the home window comes back.
    void showMainwindow();

private:
    MirrorManager() = default;
    static MirrorManager *s_pInstance;
};
