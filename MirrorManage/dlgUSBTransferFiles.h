#pragma once

#include "Framework/ui/YkDialogBase.h"

// How to switch the phone's USB mode to "Transfer files" or "MTP": three
// steps beside a picture from the skin, and "OK".
class dlgUSBTransferFiles : public YkDialogBase
{
    Q_OBJECT
public:
    explicit dlgUSBTransferFiles(QWidget *parent = nullptr);
};
