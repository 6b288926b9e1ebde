#pragma once

#include "engine/EngineTypes.h"

#include <QFrame>

namespace Ui {
class frmGameItme;
}

class WindowThumbnail;

// One tile of the window chooser's tile page: a live picture of the window
// above a line with check box, title and icon. The picture shows only what
// lies between the clip lines (upperLimit and the lower limit, in the host's
// coordinates), so that it never strays past the chooser's visible band.
class frmGameItme : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int upperLimit READ upperLimit WRITE setUpperLimit)
public:
    explicit frmGameItme(QWidget *parent);
    ~frmGameItme() override;

    void setWindow(ScWindow window, bool showCheckBox);
    ScWindow window() const { return m_hWindow; }
    void setChecked(bool bChecked);
    bool isChecked() const;

    // The widget the clip lines are measured in; null = this tile's window.
    void setHost(QWidget *pHost) { m_pHost = pHost; }
    int upperLimit() const { return m_nUpperLimit; }
    void setUpperLimit(int nLimit) { m_nUpperLimit = nLimit; }
    int lowerLimit() const { return m_nLowerLimit; }
    // Without placing the picture again.
    void setLowerLimit(int nLimit) { m_nLowerLimit = nLimit; }
    // Places the picture inside the band, or hides it.
    void updateThumbnail(bool show);
    WindowThumbnail *thumbnail() const { return m_pThumbnail; }

signals:
    void windowCheckedChange(ScWindow hw, bool bChecked);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onSelectWindowRectChanged(QWidget *cur, int bottom, bool bUpdate);

private:
    Ui::frmGameItme *m_pUi;
    ScWindow m_hWindow = 0;
    WindowThumbnail *m_pThumbnail = nullptr;
    bool m_bRegistered = false;
    int m_nUpperLimit = 129;
    int m_nLowerLimit = 300;
    QWidget *m_pHost = nullptr;
};
