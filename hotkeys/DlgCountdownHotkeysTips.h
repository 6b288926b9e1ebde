#pragma once

#include <QDialog>
#include <QList>

class QLabel;

// The small window shown under the countdown pictures: one line per hotkey
// action of the list (its name and its current key), frameless, on top and
// ignoring the mouse.
class DlgCountdownHotkeysTips : public QDialog
{
    Q_OBJECT
public:
    explicit DlgCountdownHotkeysTips(const QList<int> &lstTips, QWidget *parent = nullptr);
    ~DlgCountdownHotkeysTips() override;

    // "Start/Stop", "Pause/Resume"... for a hotkey action; empty for others.
    static QString actionName(int nType);
    // The text of one line, e.g. "Start/Stop: Ctrl+F1".
    static QString lineText(int nType);

protected:
    void paintEvent(QPaintEvent *event) override;
};
