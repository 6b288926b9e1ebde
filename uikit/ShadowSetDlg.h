#pragma once

#include "uikit/ShadowInfo.h"

#include <QDialog>

namespace Ui {
class ShadowSetDlg;
}
class QImage;

// Pop-up in which the user switches a drop shadow on or off and sets its offset,
// blur and colour. It edits a ShadowInfo in place and announces every effective
// change with sigImgChanged().
class ShadowSetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ShadowSetDlg(QWidget *parent = nullptr);
    ~ShadowSetDlg() override;

    // Binds the record (and the image, or null) and loads the controls; call
    // before showing. Both must outlive the pop-up's use of them.
    void setShadowInfo(ShadowInfo *info, QImage *image);

signals:
    void sigImgChanged();

public slots:
    void onApplyShadow(int nState);
    void onOffsetChagned();
    void onVagueChagned();
    void onSelColor(QColor clr);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::ShadowSetDlg *ui;
    ShadowInfo *m_pInfo = nullptr;
    QImage *m_pImage = nullptr;
};
