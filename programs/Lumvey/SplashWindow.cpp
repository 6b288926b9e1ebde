/*
 * Builds a fixed-size frameless window, paints its background and mark by hand and steps through
 * the messages on a timer. The constructor shows the first message itself; each tick puts up the
 * next until the list runs out, and the last text then stays.
 */
#include "SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int kMessageStepMs = 650;
}

SplashWindow::SplashWindow(const SplashOptions &options, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_lstMessages(options.messages())
{
    setObjectName("LumveySplash");
    setWindowTitle("Lumvey");
    setFixedSize(480, 270);

    QFont textFont = font();
    if (options.has("-f"))
        textFont.setFamily(options.value("-f"));
    textFont.setPointSizeF(options.pointSize());
    // The labels are children with no font of their own, so they inherit this one.
    setFont(textFont);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->addStretch(1);
    auto *labelVersion = new QLabel(options.value("-v"), this);
    labelVersion->setObjectName("labelVersion");
    labelVersion->setTextFormat(Qt::RichText);
    layout->addWidget(labelVersion);
    m_pLabelMessage = new QLabel(this);
    m_pLabelMessage->setObjectName("labelMessage");
    m_pLabelMessage->setTextFormat(Qt::RichText);
    layout->addWidget(m_pLabelMessage);

    m_pTimerMessages = new QTimer(this);
    connect(m_pTimerMessages, &QTimer::timeout, this, &SplashWindow::onNextMessage);
    // Needs the label and the timer, so it comes after both. With no messages it stops a timer
    // that the next line starts; the first tick then stops it for good.
    onNextMessage();
    m_pTimerMessages->start(kMessageStepMs);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::onNextMessage()
{
    // m_nMessage is the index of the next message. Four messages appear at about 0, 650, 1300 and
    // 1950 ms, and the tick at 2600 ms ends the timer.
    if (m_nMessage >= m_lstMessages.size()) {
        m_pTimerMessages->stop();
        return;
    }
    m_pLabelMessage->setText(m_lstMessages[m_nMessage++]);
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(38, 44, 58));
    background.setColorAt(1, QColor(20, 23, 31));
    painter.fillRect(rect(), background);

    // The product mark: a recording dot in a ring.
    const QPointF centre(width() / 2.0, height() * 0.36);
    // The 6 wide pen straddles the radius of 44, so the ring covers 41 to 47 and leaves a gap of
    // 15 around the dot of radius 26.
    painter.setPen(QPen(QColor(235, 238, 245), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 44, 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(229, 57, 53));
    painter.drawEllipse(centre, 26, 26);
}
