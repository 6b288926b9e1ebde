#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <QStyle>
#include <QTextDocument>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QDir>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QTest>
#include <QLatin1Char>
#include <QPoint>

// Checks of how a window looks, for the tests that show windows in each skin.

// The part of a widget that its parents leave in view: each parent up to the
// window cuts it to its own rectangle (a scroll area's viewport to what is
// scrolled into view), in the widget's own coordinates. pCutBy, when given,
// is set to the first parent that cuts it (or null).
inline QRect shownPart(const QWidget *pWidget, const QWidget **pCutBy = nullptr)
{
    QRect rcShown = pWidget->rect();
    QPoint offset; // the widget's origin in the ancestor's coordinates
    if (pCutBy)
        *pCutBy = nullptr;
    for (const QWidget *pAncestor = pWidget; !pAncestor->isWindow() && pAncestor->parentWidget();) {
        offset += pAncestor->pos();
        pAncestor = pAncestor->parentWidget();
        const QRect rcLeft = rcShown & pAncestor->rect().translated(-offset);
        if (pCutBy && !*pCutBy && rcLeft != rcShown)
            *pCutBy = pAncestor;
        rcShown = rcLeft;
    }
    return rcShown;
}

// Whether the widget sits in a container parked wholly outside its parent
// (a sliding page stack keeps the page it slid away from shown out of view):
// nothing of it is seen, and nothing of it is cut.
inline bool isParkedAway(const QWidget *pWidget)
{
    for (const QWidget *p = pWidget->parentWidget(); p && !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        if (!p->geometry().intersects(p->parentWidget()->rect()))
            return true;
    }
    return false;
}

// Whether what cuts the widget is a scroll area's view that scrolls the
// cut way: a row scrolled out of sight is reached by scrolling, while text
// cut across the way it scrolls never is.
inline bool isScrolledAway(const QWidget *pWidget, const QWidget *pCutBy)
{
    auto *pArea = pCutBy ? qobject_cast<const QAbstractScrollArea *>(pCutBy->parentWidget()) : nullptr;
    if (!pArea || pArea->viewport() != pCutBy)
        return false;
    const QRect rcIn(pWidget->mapTo(pCutBy, QPoint(0, 0)), pWidget->size());
    const bool bCutAcross = rcIn.left() < 0 || rcIn.right() > pCutBy->width() - 1;
    const bool bCutAlong = rcIn.top() < 0 || rcIn.bottom() > pCutBy->height() - 1;
    const bool bScrollsDown = pArea->verticalScrollBar()->maximum() > 0;
    const bool bScrollsAcross = pArea->horizontalScrollBar()->maximum() > 0;
    return (!bCutAcross || bScrollsAcross) && (!bCutAlong || bScrollsDown);
}

// Every visible label, button and combo box with text lies whole within each
// of its parents: a widget big enough for its text still hides it when the
// page around it is smaller. Returns the first such widget's description,
// empty when none is cut.
inline QString hiddenText(QWidget *pWindow)
{
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        if (!pWidget->isVisible())
            continue;
        QString strText;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget))
            strText = pLabel->text();
        else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget))
            strText = pButton->text();
        else if (auto *pCombo = qobject_cast<QComboBox *>(pWidget))
            strText = pCombo->currentText();
        if (strText.isEmpty())
            continue;
        const QWidget *pCutBy = nullptr;
        const QRect rcShown = shownPart(pWidget, &pCutBy);
        if (pCutBy && !isParkedAway(pWidget) && !isScrolledAway(pWidget, pCutBy)) {
            return QString("%1 \"%2\" %3x%4 cut by %5 (%6x%7): only %8x%9 shown")
                .arg(pWidget->objectName(), strText)
                .arg(pWidget->width())
                .arg(pWidget->height())
                .arg(pCutBy->objectName().isEmpty() ? pCutBy->metaObject()->className() : pCutBy->objectName())
                .arg(pCutBy->width())
                .arg(pCutBy->height())
                .arg(rcShown.width())
                .arg(rcShown.height());
        }
    }
    return QString();
}

// A tool button that shows its text under its icon needs the wider of the
// two, not both side by side.
inline bool isTextUnderIcon(const QAbstractButton *pButton)
{
    auto *pTool = qobject_cast<const QToolButton *>(pButton);
    return pTool && pTool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
}

// The room a label leaves between its padding and its text on the side it
// is aligned to (left or right): its indent, or half an "x" for a framed
// label without one.
inline int labelIndent(const QLabel *pLabel)
{
    // Centred text has no indent across.
    if (!(pLabel->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        return 0;
    if (pLabel->indent() >= 0)
        return pLabel->indent();
    return pLabel->frameWidth() > 0 ? pLabel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

// Every visible label, button and combo box is wide enough for the glyphs of
// its text, a word-wrapped label as tall as its lines need, and none is cut
// by a parent (hiddenText). Returns the first clipped widget's description,
// empty when nothing is clipped.
inline QString clippedText(QWidget *pWindow)
{
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        if (!pWidget->isVisible())
            continue;
        QString strText;
        bool bWrapped = false;
        int nNeeded = 0;
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget)) {
            strText = pLabel->text();
            bWrapped = pLabel->wordWrap();
            // Plain text fits when its glyphs fit inside the padding and
            // the indent (a framed label's unset indent is half an "x").
            nNeeded = Qt::mightBeRichText(strText) ? pWidget->minimumSizeHint().width()
                                                    : pLabel->fontMetrics().horizontalAdvance(strText)
                    + pLabel->width() - pLabel->contentsRect().width() + labelIndent(pLabel);
        } else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget)) {
            // A button's text fits when its glyphs do; the style's own
            // extras around them may be trimmed by the skin.
            strText = pButton->text();
            nNeeded = pButton->fontMetrics().horizontalAdvance(strText);
            if (qobject_cast<QCheckBox *>(pButton) || qobject_cast<QRadioButton *>(pButton))
                nNeeded += pButton->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pButton);
            else if (!pButton->icon().isNull() && !isTextUnderIcon(pButton))
                nNeeded += pButton->iconSize().width();
        } else if (auto *pCombo = qobject_cast<QComboBox *>(pWidget)) {
            // The current text's glyphs fit the field beside the arrow.
            strText = pCombo->currentText();
            QStyleOptionComboBox option;
            option.initFrom(pCombo);
            option.editable = pCombo->isEditable();
            const int nField = pCombo->style()
                                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pCombo)
                                   .width();
            nNeeded = pCombo->fontMetrics().horizontalAdvance(strText) + pCombo->width() - nField;
            if (!pCombo->itemIcon(pCombo->currentIndex()).isNull())
                nNeeded += pCombo->iconSize().width() + 4;
        }
        if (strText.isEmpty())
            continue;
        const QString strWhat = QString("%1 \"%2\" %3x%4").arg(pWidget->objectName(), strText)
                                    .arg(pWidget->width()).arg(pWidget->height());
        if (bWrapped) {
            if (pWidget->height() < pWidget->heightForWidth(pWidget->width()))
                return strWhat + QString(" needs height %1").arg(pWidget->heightForWidth(pWidget->width()));
        } else if (pWidget->width() < nNeeded) {
            return strWhat + QString(" needs width %1").arg(nNeeded);
        }
    }
    return hiddenText(pWindow);
}

// Saves a picture of the widget into the test pictures folder:
// RECORDER_SHOTS_DIR when set, else test-artefacts beside the program folder.
inline bool saveShot(QWidget *pWidget, const QString &strName)
{
    QString strDir = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (strDir.isEmpty() && qEnvironmentVariableIsSet("RECORDER_BIN_DIR"))
        strDir = qEnvironmentVariable("RECORDER_BIN_DIR") + "/../test-artefacts";
    if (strDir.isEmpty())
        return true;
    QDir().mkpath(strDir);
    return pWidget->grab().save(QDir(strDir).filePath(strName + ".png"));
}
