#pragma once

#include "JdManager/JdAdb.h"

#include <QByteArray>
#include <QString>

// Wireless debugging (Android 11 and later; adb 30 and later can pair):
// pairing with the six-digit code the phone shows beside an address of its
// own, connecting to the address its Wireless debugging screen shows, and
// the state of the device that makes. Addresses and codes are typed by the
// user: each is checked here and reaches adb as an argument of its own.
// adb ends "pair" and "connect" with exit code 0 whatever happened, so the
// outcome is read from what it prints.
class JdAdbWifi
{
public:
    enum Outcome {
        Ok = 0,
        BadInput, // an address or code that is not one
        CannotPair, // this adb has no "pair" (older than 30)
        WrongCode, // the phone refused the code, or closed its pairing window
        PairUnreachable, // nothing answered at the pairing address
        ConnectRefused, // nothing answered at the connection address
        NotAllowed, // the phone did not take this computer (not paired)
        NoDevice, // connected, but the phone never became usable
        NoPicture, // the phone sent no picture
        NoScan, // no phone offered pairing under the QR code's name in time
        Failed // adb did not run, or printed what it never prints
    };

    explicit JdAdbWifi(const JdAdb &adb);

    // "HOST:PORT": an IPv4 address or a host name, and a port 1-65535.
    static bool parseAddress(const QString &strText, QString &strHost, int &nPort);
    static bool isValidHost(const QString &strHost);
    static bool isValidCode(const QString &strCode);
    // adb's serial of a device connected at that address.
    static QString serialOf(const QString &strHost, int nPort);
    // A serial of a device reached over the network, not a cable.
    static bool isNetworkSerial(const QString &strSerial);

    Outcome pair(const QString &strHost, int nPort, const QString &strCode) const;
    // Pairing after the phone scanned our QR code: the password is ours.
    Outcome pairWithPassword(const QString &strHost, int nPort, const QString &strPassword) const;
    // "adb mdns services" (adb 30 and later): Ok with its output, CannotPair
    // for an adb without it, Failed when it did not run.
    Outcome mdnsServices(QByteArray &services) const;
    Outcome connect(const QString &strHost, int nPort) const;
    // "adb disconnect HOST:PORT" in the background: adb stops holding (and
    // calling back) the phone at that address. The caller owns the run;
    // null when the address is not one or adb did not start.
    QProcess *startDisconnect(const QString &strHost, int nPort) const;
    // The state "adb devices" lists for the serial ("device",
    // "unauthorized", "offline", ...); empty when it is not listed.
    QString deviceState(const QString &strSerial) const;

    static Outcome pairOutcome(const JdAdb::Result &result, const QString &strSerial);
    static Outcome connectOutcome(const JdAdb::Result &result, const QString &strSerial);
    static QString stateIn(const QByteArray &devices, const QString &strSerial);

    // The QR code's way: the phone scans "WIFI:T:ADB;S:<name>;P:<password>;;"
    // and offers pairing on the network under that name.
    static QString qrText(const QString &strName, const QString &strPassword);
    // Letters and digits from the system's random source.
    static QString randomAlnum(int nLength);
    static bool isValidPassword(const QString &strPassword);
    // In "adb mdns services" output (NAME<TAB>TYPE<TAB>IPV4:PORT lines):
    // the pairing address offered under exactly strName, or the connection
    // address of the phone at strHost. Only private IPv4 addresses count.
    static bool findPairing(const QByteArray &services, const QString &strName, QString &strHost, int &nPort);
    static bool findConnect(const QByteArray &services, const QString &strHost, int &nPort);
    static bool isPrivateIpv4(const QString &strHost);
    static constexpr const char *kPairingType = "_adb-tls-pairing._tcp";
    static constexpr const char *kConnectType = "_adb-tls-connect._tcp";

    // Long enough for the phone's key exchange on a slow network.
    static constexpr int kPairMs = 30000;

private:
    Outcome runPair(const QString &strHost, int nPort, const QString &strSecret) const;
    static bool isServiceType(const QByteArray &field, const char *szType);
    static bool findService(const QByteArray &services, const QString &strName, const char *szType,
        const QString &strWantedHost, QString &strHost, int &nPort);

    const JdAdb &m_adb;
};
