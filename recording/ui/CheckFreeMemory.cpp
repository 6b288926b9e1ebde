/*
 * Reads the system's memory figures, writes them to the log and, below 500 MiB of free memory,
 * holds the caller in a warning box until it is answered.
 */
#include "recording/ui/CheckFreeMemory.h"

#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "Utility/Log.h"
#include "os/MemoryInfo.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

void checkFreeMemory(QWidget *parent)
{
    MemoryInfo::Status status;
    MemoryInfo::instance()->read(&status);
    // Adding half a unit before the shift rounds to the nearest: 15.6 GiB is logged as 16. For the
    // free figure below, 499.5 MiB rounds to 500 and passes without a warning.
    const quint64 totalGiB = (status.nTotalBytes + (quint64(1) << 29)) >> 30;
    const quint64 freeMiB = (status.nAvailableBytes + (quint64(1) << 19)) >> 20;
    Log("Memory status", 1, "%d percent of %dG bytes, free %dMb bytes", status.nLoadPercent, int(totalGiB),
        int(freeMiB));
    if (freeMiB >= 500)
        return;
    YkMessageBox box(parent, true);
    box.setMsgTitle(YkProductInfo::instance()->productName(QString()));
    if (QPushButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QCoreApplication::translate("Utils", "Get it"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setIcon(2);
    box.setLabelInfo(QCoreApplication::translate("Utils",
        "The free memory is less than 500MB. Too low free memory may cause recording and output "
        "errors. Please close other programs that are not in use to free up more memory."));
    box.exec();
}
