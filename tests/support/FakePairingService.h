#pragma once

// The pairing web service for tests, plain HTTP on 127.0.0.1: the pairing
// request answers with a token and a QR picture of it (drawn with
// libqrencode), and the polls answer "{}" until the one the test chose,
// which brings the phone. Every request target (path and query) is kept.

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class FakePairingService : public QObject
{
public:
    FakePairingService();

    QString baseUrl() const;
    QStringList targets() const { return m_targets; }
    int polls() const;

    void setToken(const QString &strToken) { m_strToken = strToken; }
    // The whole pairing reply instead of the token and picture.
    void setPairingReply(int nStatus, const QByteArray &body);
    // From poll nPoll on (counted from 1) the phone is there.
    void setPhone(int nPoll, const QJsonObject &phone);
    void setPollReply(int nStatus, const QByteArray &body);

    // A PNG of the QR code for the text.
    static QByteArray qrPng(const QString &strText);
    static QImage qrImage(const QString &strText);

private:
    void onConnection();
    QByteArray answer(const QByteArray &target);

    QTcpServer m_server;
    QStringList m_targets;
    QString m_strToken = QStringLiteral("tok-1");
    int m_nPairingStatus = 200;
    QByteArray m_pairingBody;
    int m_nPhonePoll = 0;
    QJsonObject m_phone;
    int m_nPollStatus = 200;
    QByteArray m_pollBody = "{}";
};
