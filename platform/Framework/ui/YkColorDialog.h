#pragma once

#include <QColor>

#include "Framework/ui/YkDialogBase.h"

class QColorDialog;

// The framework's colour chooser: Qt's colour picker inside a framework
// dialog with OK and Cancel ("btnOk", "btnCancel"). selectedColor() is the
// colour accepted last; currentColor() the colour being chosen.
class YkColorDialog : public YkDialogBase
{
    Q_OBJECT
public:
    explicit YkColorDialog(QWidget *parent = nullptr);
    explicit YkColorDialog(const QColor &initial, QWidget *parent = nullptr);

    void showAlpha(bool show);
    void setCurrentColor(const QColor &color);
    QColor currentColor() const;
    QColor selectedColor() const { return m_clrSelected; }
    QColorDialog *picker() const { return m_pPicker; }

public slots:
    void accept() override;

signals:
    void currentColorChanged(const QColor &color);

private:
    void build(const QColor &initial);

    QColorDialog *m_pPicker = nullptr;
    QColor m_clrSelected;
};
