/*
 * Builds a panel with a scrolling column on top and one fixed button at the bottom, and passes
 * clicks on to its owner. The constructor lays everything out and connects the signals. Afterwards
 * the owner fills the column through the add methods and empties it through the remove methods.
 * Preset buttons go into both the column layout and a button group, whose single signal reports a
 * click on whichever of them was pressed; other widgets go into the column alone.
 */
#include "settings/ui/GwMenu.h"

#include "Framework/YkResourceMgr.h"
#include "settings/PersetRecord.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

GwMenu::GwMenu(QWidget *parent, bool settingsText)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("GwMenu"));
    resize(YkResourceMgr::zoomedPixels(QSize(126, 89)));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFrameShadow(QFrame::Plain);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents widget follows the width of the viewport, which matters because the horizontal
    // scroll bar is switched off.
    scrollArea->setWidgetResizable(true);
    auto *wdgContents = new QWidget;
    wdgContents->setObjectName(QStringLiteral("wdgContents"));
    auto *contentsLayout = new QVBoxLayout(wdgContents);
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_pButtonLayout = new QVBoxLayout;
    m_pButtonLayout->setObjectName(QStringLiteral("buttonLayout"));
    contentsLayout->addLayout(m_pButtonLayout);
    // The stretch comes after the nested button layout, so widgets appended to that layout later
    // still land above it and stay packed at the top.
    contentsLayout->addStretch(1);
    scrollArea->setWidget(wdgContents);
    verticalLayout->addWidget(scrollArea);

    // This frame sits outside the scroll area, so the button in it stays visible however long the
    // column grows.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto *horizontalLayout = new QHBoxLayout(frame);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnManager = new QToolButton(frame);
    m_pBtnManager->setObjectName(QStringLiteral("btnManager"));
    m_pBtnManager->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addStretch(1);
    horizontalLayout->addWidget(m_pBtnManager);
    horizontalLayout->addStretch(1);
    verticalLayout->addWidget(frame);

    m_pButtonGroup = new QButtonGroup(this);
    m_pButtonLayout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // One signal-to-signal connection serves buttons that are added later too, since the group
    // reports for its current members.
    connect(m_pButtonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &GwMenu::buttonClicked);
    connect(m_pBtnManager, &QToolButton::clicked, this, &GwMenu::manageClicked);
    // Usage statistics: the preset manager was asked for from the menu.
    connect(m_pBtnManager, &QToolButton::clicked, this, [] { PersetRecord::sendEventById(0x4309); });

    retranslateUi();
    // Has to follow retranslateUi(), which sets the caption to "Manage".
    if (settingsText)
        m_pBtnManager->setText(tr("Settings"));
}

void GwMenu::retranslateUi()
{
    setWindowTitle(QString());
    m_pBtnManager->setText(tr("Manage"));
}

void GwMenu::addPresetButton(QAbstractButton *button)
{
    m_pButtonLayout->addWidget(button);
    m_pButtonGroup->addButton(button);
}

void GwMenu::addItemWidget(QWidget *widget)
{
    m_pButtonLayout->addWidget(widget);
}

void GwMenu::removePresetButton(QAbstractButton *button)
{
    m_pButtonLayout->removeWidget(button);
    if (!button)
        return;
    // The group must let go of the button while it still exists, so this comes before the delete.
    m_pButtonGroup->removeButton(button);
    delete button;
}

void GwMenu::removeItemWidget(QWidget *widget)
{
    m_pButtonLayout->removeWidget(widget);
    delete widget;
}

void GwMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
