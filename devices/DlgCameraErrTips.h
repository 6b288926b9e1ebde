#pragma once

#include "Framework/ui/YkDialogBase.h"

class QLabel;
class NoWheelCombobox;

// Tells why the camera stopped or did not open, offers the other cameras
// (picking one closes the dialog with result 1 and its identifier in
// chosenId) and a link to the feedback form.
class DlgCameraErrTips : public YkDialogBase
{
    Q_OBJECT
public:
    DlgCameraErrTips(const QString &strMessage, QWidget *parent);

    QString chosenId() const { return m_strChosenId; }

public slots:
    void onHandleCmbChange(int nIndex);

private:
    void buildForm();
    void fillCameras();
    void openFeedback();

    QLabel *m_pLblInfo = nullptr;
    NoWheelCombobox *m_pCmbCameras = nullptr;
    QString m_strChosenId;
};
