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
    // Ends the phone connection: the wizard closes and the home window
    // comes back.
    void closeMirror();

signals:
    // The user asked for the feedback form.
    void sgfeedback();
    // The phone wizard closed: the home window comes back.
    void showMainwindow();
    // The phone wizard is to close (a phone connected, or the user left).
    void closeDlgMirrorRecorder();

private:
    MirrorManager() = default;
    static MirrorManager *s_pInstance;
};
