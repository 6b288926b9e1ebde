#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DlgVideoRecordContorl;
class YkQuietWatch;

// Keeps one recording panel made ahead and hidden (see
// DlgVideoRecordContorl::makeAhead), so that the start of a recording takes
// it instead of making one while the user waits; the countdown's hotkey tips
// are made ahead with the first. The first is made while
// the splash screen shows; after a recording the next is made once its owner
// has been quiet for two seconds (the window after the recording is up) (no recording starting or running). A panel
// made under another look (a skin changed since) is not handed out.
class PanelAhead : public QObject
{
    Q_OBJECT
public:
    PanelAhead(std::function<bool()> fnQuiet, QObject *parent);
    ~PanelAhead() override;

    // Makes the panel now, unless one is made.
    void makeNow();
    // Looks for a quiet second and makes the panel then, unless one is made.
    void makeWhenQuiet();
    // The panel made ahead, or null: none made, or made under another look.
    // The caller owns it and calls its takeOptions.
    DlgVideoRecordContorl *take();
    // The panel made ahead and still waiting, if any.
    DlgVideoRecordContorl *madeAhead() const { return m_pPanel; }

    static constexpr int kQuietMs = 2000;
    static constexpr int kLookMs = 500;

private:
    YkQuietWatch *m_pQuiet;
    QPointer<DlgVideoRecordContorl> m_pPanel;
    QString m_strLook;
};
