#pragma once

#include "Framework/ui/YkDialogBase.h"

namespace Ui {
class DlgLowPerformanceWarn;
}

// Explains why a feature that needs the high-performance capture mode is not
// available. The caller asks feedbackRequested() afterwards and opens the
// feedback form when the user chose "send feedback to us".
class DlgLowPerformanceWarn : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgLowPerformanceWarn(QWidget *parent);
    ~DlgLowPerformanceWarn() override;

    bool feedbackRequested() const { return m_bFeedback; }

    // Target of the "send feedback to us" link; it is never opened.
    static QString feedbackLink();

public slots:
    void onFeedback(const QString &str);

private:
    Ui::DlgLowPerformanceWarn *m_pUi;
    bool m_bFeedback;
};
