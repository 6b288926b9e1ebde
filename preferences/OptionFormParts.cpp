/*
 * Makes the combo boxes, labels and row frames of the Preferences pages, each with its object name
 * set and owned by the parent passed in.
 */
#include "preferences/OptionFormParts.h"

#include "Framework/YkResourceMgr.h"
#include "Tavrilo/NoWheelCombobox.h"

#include <QHBoxLayout>
#include <QLabel>

QComboBox *OptionFormParts::combo(const char *pszName, QWidget *pParent)
{
    auto *pCombo = new NoWheelCombobox(pParent);
    pCombo->setObjectName(pszName);
    pCombo->setMinimumWidth(YkResourceMgr::zoomedPixels(140));
    return pCombo;
}

QLabel *OptionFormParts::label(const char *pszName, const QString &strText, QWidget *pParent)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(pszName);
    return pLabel;
}

QFrame *OptionFormParts::rowFrame(const char *pszName, QWidget *pParent)
{
    auto *pFrame = new QFrame(pParent);
    pFrame->setObjectName(pszName);
    // Passing the frame installs the layout on it; the page builders rely on this when they cast
    // layout() to QHBoxLayout.
    auto *pLayout = new QHBoxLayout(pFrame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pFrame;
}
