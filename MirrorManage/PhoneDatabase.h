#pragma once

#include <QString>

// The phone makers' table "device.sqlite": whether a USB vendor and product
// id belong to a supported phone. SQLite is loaded when first needed; a
// missing library, file or table answers no. Opened read-only.
class PhoneDatabase
{
public:
    explicit PhoneDatabase(const QString &strPath);
    // The file beside the program.
    static QString defaultPath();

    bool contains(int nVendorId, int nProductId) const;

private:
    QString m_strPath;
};
