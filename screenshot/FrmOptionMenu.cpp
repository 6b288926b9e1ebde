/*
 * Builds one button per row of a fixed table and reports a click as sigRecordSetting with that
 * row's page number; showing the page is left to the receiver. The texts are set apart from
 * construction, so a language change can set them again.
 */
#include "screenshot/FrmOptionMenu.h"

#include "Framework/YkResourceMgr.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Entry
{
    const char *pszName;
    const char *pszText;
    int nPage;
};
// Row order is the order on screen, and retranslate() pairs buttons with rows by index. The macro
// only marks a text for translation; tr() looks it up later.
const Entry kEntries[] = {
    {"btnRecordSetting", QT_TRANSLATE_NOOP("FrmOptionMenu", "Record Setting"), 5},
    {"btnOutputSetting", QT_TRANSLATE_NOOP("FrmOptionMenu", "Output Setting"), 1},
    {"btnMouseSetting", QT_TRANSLATE_NOOP("FrmOptionMenu", "Mouse Setting"), 0},
    {"btnHotkeySetting", QT_TRANSLATE_NOOP("FrmOptionMenu", "Hotkey Setting"), 4},
};
} // namespace

FrmOptionMenu::FrmOptionMenu(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("FrmOptionMenu");
    auto *pLayout = new QVBoxLayout(this);
    const int nMargin = YkResourceMgr::zoomedPixels(4);
    pLayout->setContentsMargins(nMargin, nMargin, nMargin, nMargin);
    pLayout->setSpacing(0);
    for (const Entry &entry : kEntries) {
        auto *pButton = new QPushButton(this);
        pButton->setObjectName(entry.pszName);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setMinimumHeight(YkResourceMgr::zoomedPixels(30));
        const int nPage = entry.nPage;
        // Captured by value: the loop's locals are gone when the click comes.
        connect(pButton, &QPushButton::clicked, this, [this, nPage] { emit sigRecordSetting(nPage); });
        pLayout->addWidget(pButton);
        m_lstButtons.append(pButton);
    }
    retranslate();
}

void FrmOptionMenu::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FrmOptionMenu::retranslate()
{
    for (int i = 0; i < m_lstButtons.size(); ++i)
        m_lstButtons.at(i)->setText(tr(kEntries[i].pszText));
}
