#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Utility/LogLimiter.h"

class QTimer;
class QUdpSocket;

// LAN discovery of an Android phone: while announcing is on it broadcasts
// the computer's name and a fresh challenge (nonce) every 2000 ms from
// each local IPv4 address the mirror manager reports, and listens for a
// phone's answer. The port is bound only while announcing: with it off no
// host on the LAN reaches this program on it. The PIN the user sees never travels: an answer counts
// only when it proves the PIN (an HMAC-SHA256 keyed with it over a recent
// challenge, the phone's own nonce, its address and ports) and comes from
// the LAN address it names; the token handed on to the agent's link is
// the computer's proof in turn (HMAC over "pc", both nonces), which the
// agent checks before it accepts. Whatever a LAN host sends is logged at
// most once per kind per interval, with a count of the lines left out.
// Too many wrong proofs for one PIN ask for a new one (sgPinGuessed): a
// guesser cannot lock the user's own phone out. Runs on the GUI thread.
class UdpRecv : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 23457;
    static constexpr int kPeriodMs = 2000;
    static constexpr int kMaxDatagramBytes = 4096;
    static constexpr int kNoncesKept = 4; // answers to the last 8 s count
    static constexpr int kMaxWrongProofs = 20;
    static constexpr int kDatagramsPerTurn = 64;

    // Lower-case hex HMAC-SHA256 keyed with the PIN over the parts joined
    // by line feeds.
    static QString proof(const QString &strPin, const QStringList &parts);

    explicit UdpRecv(QObject *pParent = nullptr);
    ~UdpRecv() override;

    void setBroadcastEnabled(bool bOn);
    bool isBroadcastEnabled() const { return m_bBroadcasting; }
    // Whether a socket is bound to the port now.
    bool isListening() const { return !m_sockets.isEmpty(); }

    // A private or link-local IPv4 address (loopback too while tests have
    // pointed the announcements at loopback): where a phone may be.
    static bool isPhoneAddress(const QHostAddress &address);
    // Tests only: announce to a loopback address and port instead of the
    // broadcast address and kPort, and take loopback phones. Any other
    // address is refused.
    static bool setTestTarget(const QHostAddress &address, quint16 nPort);

public slots:
    void setNetWorkInfo(const QString &strNetName, const QString &strNetIP);
    void openBroadcast();
    void closeBroadcast();

signals:
    void sgDevice(QString strToken, QString strIP, int nPort, int nPortXfer, int nPortLegacy, QString strPlatform);
    // kMaxWrongProofs answers proved another PIN than the one shown: the
    // PIN must be drawn anew (and the user told), or the phone that knows
    // it is refused too.
    void sgPinGuessed();

private slots:
    void read_data();

private:
    void openSocket(const QString &strNetIP);
    void closeSockets();
    void logDropped(const char *szKind, const char *szWhat);
    bool mayAnnounce() const;
    void announceOnce();
    void onPeriod();
    void writeAll(const QByteArray &message, bool bLogErrors);
    bool acceptAnswer(const QByteArray &payload, const QHostAddress &sender);
    bool provesPin(const QString &strProof, const QStringList &parts);

    QStringList m_addresses;
    QList<QUdpSocket *> m_sockets;
    bool m_bBroadcasting = false;
    bool m_bOfflineSent = false;
    QTimer *m_pPeriod = nullptr;
    QStringList m_nonces;
    QString m_strPinOfWrong;
    int m_nWrongProofs = 0;
    LogLimiter m_log;
};
