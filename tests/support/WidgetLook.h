#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <QtTest>

// Checks of how a window looks, for the tests that show windows in each skin.

// Every visible label, button and combo box is wide enough for the glyphs of
// its text, and a word-wrapped label as tall as its lines need. Returns the
// first clipped widget's description, empty when nothing is clipped.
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
            // Plain text fits when its glyphs fit inside the padding.
            nNeeded = Qt::mightBeRichText(strText) ? pWidget->minimumSizeHint().width()
                                                    : pLabel->fontMetrics().horizontalAdvance(strText)
                    + pLabel->width() - pLabel->contentsRect().width();
        } else if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget)) {
            // A button's text fits when its glyphs do; the style's own
            // extras around them may be trimmed by the skin.
            strText = pButton->text();
            nNeeded = pButton->fontMetrics().horizontalAdvance(strText);
            if (qobject_cast<QCheckBox *>(pButton) || qobject_cast<QRadioButton *>(pButton))
                nNeeded += pButton->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pButton);
            else if (!pButton->icon().isNull())
                nNeeded += pButton->iconSize().width();
        } else if (auto *pCombo = qobject_cast<QComboBox *>(pWidget)) {
            strText = pCombo->currentText();
            nNeeded = pWidget->minimumSizeHint().width();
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
    return QString();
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
