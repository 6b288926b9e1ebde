#pragma once

#include "engine/EngineTypes.h"
#include "uikit/ZRDialogBase.h"

namespace Ui {
class DlgExcludeWindow;
}

class WindowThumbnail;

// "Add exclusions": the user ticks, in the window chooser on the left, the
// windows that must not appear in recordings; each tick changes the engine's
// exclusions at once. On the right a live preview of the window last
// clicked. Closing the dialog writes the list of excluded windows back to
// the settings model, from which it was read when the dialog was built.
class DlgExcludeWindow : public ZRDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString windowexcludeIcon READ windowexcludeIcon WRITE setWindowexcludeIcon)
public:
    explicit DlgExcludeWindow(QWidget *parent);
    ~DlgExcludeWindow() override;

    QString windowexcludeIcon() const { return m_strExcludeIcon; }
    void setWindowexcludeIcon(const QString &strPath) { m_strExcludeIcon = strPath; }
    // The preview of the window last clicked; null before any.
    WindowThumbnail *preview() const { return m_pPreview; }

public slots:
    void onSelectExcludeWindow(ScWindow hw);

signals:
    void sgUpdateDWMPic();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePreview(bool bForce);
    int chooserBottom() const;

    Ui::DlgExcludeWindow *m_pUi;
    QString m_strExcludeIcon;
    WindowThumbnail *m_pPreview = nullptr;
    bool m_bPreviewShown = false;
};
