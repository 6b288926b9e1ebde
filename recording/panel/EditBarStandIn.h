#pragma once

#include <QSize>
#include <QWidget>

// Holds the place of the recording panel's drawing toolbar until Edit is
// first opened. The toolbar is the widest page of the panel's tool area, so
// it sets the panel's width even while the area is folded: the stand-in asks
// the layout for what a toolbar asked for under the same look (skin, fonts,
// screen resolution, language), which note() keeps, and the panel is laid
// out as it would be with the toolbar.
class EditBarStandIn : public QWidget
{
public:
    // A stand-in when a toolbar was noted under the look in use, else null
    // (the panel then builds its toolbar at once).
    static EditBarStandIn *create(QWidget *pParent);
    // Keeps what a freshly made toolbar asks for, under the look in use.
    static void note(const QWidget *pToolbar);

    // What a panel's layout follows (skin, fonts, resolution, language):
    // a panel laid out under another look is not the one to show.
    static QString currentLook();

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_least; }

private:
    EditBarStandIn(QWidget *pParent, const QSize &size, const QSize &least);

    QSize m_size;
    QSize m_least;
};
