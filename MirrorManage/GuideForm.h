#pragma once

// Building blocks of the phone guide pages' forms: frames and labels named
// for the skin, added to a layout.

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace GuideForm {

// A layout without margins; spacing 0 unless bKeepSpacing.
template <typename Layout> Layout *layout(QWidget *pWidget, bool bKeepSpacing = false)
{
    auto *pLayout = new Layout(pWidget);
    if (!bKeepSpacing)
        pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pLayout;
}

inline QFrame *frame(QWidget *pParent, QBoxLayout *pInto, const char *szName)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(QLatin1String(szName));
    pInto->addWidget(pFrame);
    return pFrame;
}

inline QLabel *label(QWidget *pParent, QBoxLayout *pInto, const char *szName, const QString &strText,
    Qt::Alignment align = Qt::AlignCenter, bool bWrap = true)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(QLatin1String(szName));
    pLabel->setAlignment(align);
    pLabel->setWordWrap(bWrap);
    pInto->addWidget(pLabel);
    return pLabel;
}

} // namespace GuideForm
