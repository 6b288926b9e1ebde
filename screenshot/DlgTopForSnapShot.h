#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The always-on-top instruction strip of a scrolling (mode 0) or pop-up
// menu shot (mode 1 while following the mouse, 2 once a window is picked).
// Key names show in strColor, which the skin may set. Outside mode 1 the
// strip is kept inside the available screen area after every move.
class DlgTopForSnapShot : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString strColor MEMBER m_strColor)
public:
    explicit DlgTopForSnapShot(QWidget *parent = nullptr);

    void setMode(int nMode);

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    QString keyName(const QString &strName) const;
    QFrame *addFrame(const char *pszName, int nLabels);
    void keepLinesWhole();

    QString m_strColor = "#ff0000";
    QFrame *m_pFrames[3] = {};
    QLabel *m_pLabels[5] = {};
};
