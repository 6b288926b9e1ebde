#pragma once

#include <QObject>
#include <QSystemTrayIcon>

// The tray icon as the recording windows see it. The shell forwards the tray
// icon's activation and its recording entries here and follows
// sgFloatPanelHidden, so the recording windows need not know the shell; a
// test emits the same signals itself.
class RecordTray : public QObject
{
    Q_OBJECT
public:
    static RecordTray *instance();

    // "Show float panel" offered when hidden, "Hide float panel" otherwise.
    void setFloatPanelHidden(bool bHidden);
    bool isFloatPanelHidden() const { return m_bFloatPanelHidden; }

signals:
    // From the tray icon.
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showFloatTriggered();
    void hideFloatTriggered();
    void pauseTriggered();
    void resumeTriggered();
    void stopTriggered();
    // To the tray icon.
    void sgFloatPanelHidden(bool bHidden);

private:
    RecordTray() = default;
    bool m_bFloatPanelHidden = false;
};
