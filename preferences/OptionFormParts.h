#pragma once

class QComboBox;
class QFrame;
class QLabel;
class QString;
class QWidget;

// The small parts the Preferences pages are made of, named as the skin and
// the tests address them.
class OptionFormParts
{
public:
    static QComboBox *combo(const char *pszName, QWidget *pParent);
    static QLabel *label(const char *pszName, const QString &strText, QWidget *pParent);
    // A frame holding one row of widgets, without margins.
    static QFrame *rowFrame(const char *pszName, QWidget *pParent);
};
