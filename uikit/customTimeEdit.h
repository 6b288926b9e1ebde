#pragma once

#include <QTimeEdit>

// Time edit in which a click selects the whole section under the pointer and a
// second click on the same section clears the selection. Typed digits set
// the time section by section (TimeSectionTyping).
class customTimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit customTimeEdit(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onLineEditClicked();

    bool m_bSectionSelected = false;
    Section m_nSelectedSection = NoSection;
};
