#include "hotkeys/DlgCountdownHotkeysTips.h"

#include "hotkeys/HotkeyManage.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

DlgCountdownHotkeysTips::DlgCountdownHotkeysTips(const QList<int> &lstTips, QWidget *parent)
    : QDialog(parent,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus
              | Qt::WindowTransparentForInput)
{
    setObjectName("DlgCountdownHotkeysTips");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(16, 10, 16, 10);
    pLayout->setSpacing(4);
    for (int nType : lstTips) {
        const QString strLine = lineText(nType);
        if (strLine.isEmpty())
            continue;
        auto *pLabel = new QLabel(strLine, this);
        pLabel->setObjectName("labelTip");
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->setStyleSheet("color: white; font-size: 13px;");
        pLayout->addWidget(pLabel);
    }
    adjustSize();
}

DlgCountdownHotkeysTips::~DlgCountdownHotkeysTips() = default;

QString DlgCountdownHotkeysTips::actionName(int nType)
{
    switch (nType) {
    case HotKeyStop:
        return tr("Start/Stop");
    case HotKeyPause:
        return tr("Pause/Resume");
    default:
        return QString();
    }
}

QString DlgCountdownHotkeysTips::lineText(int nType)
{
    const QString strName = actionName(nType);
    if (strName.isEmpty())
        return QString();
    const QKeySequence key = HotkeyManage::instance()->getHotkey(nType);
    const QString strKey = key.isEmpty() ? tr("None") : key.toString(QKeySequence::NativeText);
    return QString("%1: %2").arg(strName, strKey);
}

void DlgCountdownHotkeysTips::paintEvent(QPaintEvent *)
{
    // Without a line to show the window stays invisible under the countdown.
    if (!findChild<QLabel *>())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 28, 36, 200));
    painter.drawRoundedRect(rect(), 8, 8);
}
