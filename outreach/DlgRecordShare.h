#pragma once

#include "Framework/ui/YkDialogBase.h"

class QToolButton;

// One button per sharing site whose address the product file names; a click
// opens that address in the browser and closes the dialog. Nothing is
// uploaded from here.
class DlgRecordShare : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgRecordShare(QWidget *parent = nullptr);

    // The product parameter keys of the sites, in button order.
    static QStringList siteKeys();

private slots:
    void onShareClicked();

private:
    void buildWidgets();
};
