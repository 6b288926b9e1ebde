#pragma once

#include <QDialog>
#include <QPoint>

class QVBoxLayout;

// The popup of recommended products, one panel per product of the list,
// kept with its bottom-right corner at the anchor whatever size the panels
// give it.
class DlgRecomend : public QDialog
{
    Q_OBJECT
public:
    explicit DlgRecomend(QWidget *parent = nullptr);

    // The global point the popup's bottom-right corner stays at.
    void setShowPos(const QPoint &ptAnchor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void fitToPanels();

    QPoint m_ptAnchor;
    QVBoxLayout *m_pRecommendLayout = nullptr;
    class QScrollArea *m_pScrollArea = nullptr;
    bool m_bFitted = false;
};
