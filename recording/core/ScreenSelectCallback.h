#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <QRect>

// The area selection's reports. A chosen area is carried to the GUI thread
// and stored there as the recording area before sigComplete. The main
// window creates this adapter on the GUI thread.
class ScreenSelectCallback : public QObject, public CScreenSelectionCallback
{
    Q_OBJECT
public:
    explicit ScreenSelectCallback(QObject *parent = nullptr);
    ~ScreenSelectCallback() override;

    CScreenSelectionCallback *engineInterface() { return this; }

    void OnScreenSelected(int displayIndex, const ScRect *rect) override;
    void OnSelectionEnd() override;

signals:
    void sigComplete();

    // Engine thread to GUI thread.
    void sgAreaReported(QRect rcArea);
    void sgEndReported();

private slots:
    void onAreaReported(const QRect &rcArea);
};
