#pragma once

#include "SplashOptions.h"

#include <QWidget>

class QLabel;
class QTimer;

// The start-up picture: the product mark, the version line and the loading
// messages, which follow one another while the program starts.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(const SplashOptions &options, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onNextMessage();

private:
    QStringList m_lstMessages;
    int m_nMessage = 0;
    QLabel *m_pLabelMessage = nullptr;
    QTimer *m_pTimerMessages = nullptr;
};
