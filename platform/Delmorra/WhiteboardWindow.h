#pragma once

// The whiteboard on the screen: a plain white window over the chosen part
// of the recorded area, under the drawing's windows and the program's
// panels (which stay above it), left out of the pictures (the recording
// draws its own board there).

#include <QWidget>

namespace delmorra {

class WhiteboardWindow : public QWidget
{
public:
    WhiteboardWindow();
    ~WhiteboardWindow() override;

    // Shows the board over area (root coordinates), or hides it when empty.
    void showOver(const QRect &area);

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    QRect m_rcWanted;
};

} // namespace delmorra
