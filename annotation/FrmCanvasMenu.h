#pragma once

#include <QFrame>

class QPushButton;

// The more-shapes pop-up: ellipse, arrow, pencil, line and airbrush share
// one toolbar button; this frame, shown inside a frameless menu, picks
// which one it draws with. Entry index = tool id - 3.
class FrmCanvasMenu : public QFrame
{
    Q_OBJECT
public:
    explicit FrmCanvasMenu(QWidget *parent = nullptr);

    // The first checked entry, pencil (2) when none is.
    int selectedIndex() const;
    void setSelectedIndex(int nIndex);
    void setAirbrushVisible(bool bVisible);

    // The toolbar button's "style" value and tooltip of an entry.
    static QString styleValue(int nIndex);
    static const char *toolTipText(int nIndex);

signals:
    void sigSelectShape(int shape);

public slots:
    void onElementSelect();

private:
    QPushButton *entryButton(int nIndex) const;

    QPushButton *btnBrush;
    QPushButton *btnEclips;
    QPushButton *btnLine;
    QPushButton *btnArrow;
    QPushButton *btnAirbrush;
};
