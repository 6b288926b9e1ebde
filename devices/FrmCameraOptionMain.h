#pragma once

#include <QFrame>

class QAbstractButton;
class QButtonGroup;
class QEvent;
class QLabel;
class QVBoxLayout;

// The list of cameras inside the webcam menu: one radio button per camera,
// whose "deviceId" property holds the camera's identifier.
class FrmCameraOptionMain : public QFrame
{
    Q_OBJECT
public:
    explicit FrmCameraOptionMain(QWidget *parent = nullptr);

    void addDeviceButton(QAbstractButton *pButton);
    void clearButtons();
    // Checks every button whose "deviceId" is strId.
    void setCheckButton(const QString &strId);
    QList<QAbstractButton *> buttons() const;

signals:
    void buttonClicked(QAbstractButton *pButton);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QButtonGroup *m_pGroup = nullptr;
    QLabel *m_pLabInfo = nullptr;
    QVBoxLayout *m_pDeviceLayout = nullptr;
};
