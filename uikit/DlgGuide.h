#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <functional>

namespace Ui {
class DlgGuide;
}

// Help for failures the user must fix outside the program: the microphone or
// camera is denied (types 0 to 2, privacy page) or a scheduled task could not
// be changed for lack of administrator rights (type 3, task page). Type 4
// shows the privacy page without a picture. exec() gives Accepted for
// "Retry"; "Exit" ends the whole application.
class DlgGuide : public YkDialogBase
{
    Q_OBJECT
    // Set by the skin's style sheet: the guide pictures, before the language
    // code is put in front of the file name.
    Q_PROPERTY(QString privacyTipImg MEMBER privacyTipImg)
    Q_PROPERTY(QString taskTipImg MEMBER taskTipImg)
public:
    DlgGuide(int guideType, QString helpText, QWidget *parent);
    ~DlgGuide() override;

    // Who opens the feedback form; the feedback subsystem installs itself here.
    using FeedbackOpener = std::function<void(QWidget *parent)>;
    static void setFeedbackOpener(FeedbackOpener opener);

    // The localised picture for a skin path: <folder>/<lang><file> when it
    // exists, else <folder>/en<file>; empty when neither exists.
    static QString localizedImagePath(const QString &strPath, const QString &strLanguage);

public slots:
    void openFeedback();

private:
    void openPrivacySettings();
    void initByType(int type);

    Ui::DlgGuide *m_pUi;
    QString privacyTipImg;
    QString taskTipImg;
    int m_nGuideType;
};
