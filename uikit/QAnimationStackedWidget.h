#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QVariantAnimation;

// Page stack whose page changes slide: the new page comes in horizontally while
// the old one leaves, 250 ms for a full width. Higher indexes come in from the
// right, lower ones from the left.
class QAnimationStackedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QAnimationStackedWidget(QWidget *parent = nullptr);

    int addWidget(QWidget *page);
    QWidget *currentWidget() const;
    int currentIndex() const { return m_nCurrentIndex; }
    int count() const { return m_lstPages.size(); }
    bool isAnimating() const;
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *page);
    // Large enough for every page, as a stack must be to show any of them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged();
    void widgetRemoved();
    void moveFinished();
    void moveStart();

public slots:
    void onValueChanged(QVariant value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startSlide(int start);
    void refreshVisibility();

    QList<QWidget *> m_lstPages;
    int m_nOffset = 0;
    int m_nCurrentIndex = 0;
    int m_nPreviousIndex = 0;
    int m_nDuration = 250;
    QVariantAnimation *m_pAnimation;
};
