#pragma once
// A certificate authority made while the tests run, and a server certificate
// for 127.0.0.1 and localhost signed by it. Nothing trusts the authority
// unless a test adds it to the SSL configuration it uses, so a client that
// does not add it sees a certificate that does not verify, as it should.
//
// Made once per process (key generation is the slow part) on first use.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace pn::testing {

struct ThrowAwayCertificates {
    QSslCertificate authority;
    QSslCertificate server;  // for 127.0.0.1 and localhost, signed by `authority`
    QSslKey serverKey;
};

const ThrowAwayCertificates& throwAwayCertificates();

// The authority a test trusts.
QSslCertificate loopbackAuthority();

// The application's default client configuration (peer verified) with the
// loopback authority added to the certificates it trusts.
QSslConfiguration sslConfigurationTrustingLoopback();

// A certificate and key for other `hosts` (names or IP addresses), signed by
// the loopback authority: served on 127.0.0.1 it must fail the host check.
struct IssuedCertificate {
    QSslCertificate certificate;
    QSslKey key;
};
IssuedCertificate issueFromLoopbackAuthority(const QList<QString>& hosts);

}  // namespace pn::testing
