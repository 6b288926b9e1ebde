#pragma once

#include <QObject>

// Owner of phone mirroring. This first form carries the signal the shell
// follows; the phone links come with the mirroring work.
class MirrorManager : public QObject
{
    Q_OBJECT
public:
    static MirrorManager *instance();

signals:
    // The user asked for the feedback form.
    void sgfeedback();

private:
    MirrorManager() = default;
};
