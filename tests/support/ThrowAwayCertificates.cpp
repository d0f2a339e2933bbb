/*
 * Makes a P-256 certificate authority and server certificates signed by it, in memory with
 * OpenSSL, and hands them over as Qt objects by way of PEM. The authority is made on first use and
 * kept for the process, so certificates issued at different times chain to the same root. Each
 * certificate is filled in, given its extensions and signed last, because the signature covers all
 * that comes before it. Failed checks throw through require.
 */
#include "support/ThrowAwayCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QSslSocket>
#include <memory>
#include <stdexcept>
#include <string>

namespace pn::testing {
namespace {

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeBio {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Certificate = std::unique_ptr<X509, FreeCertificate>;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("throw-away certificate: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    return key;
}

// The context gives OpenSSL the two certificates from which key identifiers are derived, so both
// need their public keys set already. X509_add_ext stores a copy, which is why the extension is
// freed here.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `subjectKey`, valid from an hour ago for two days; a
// null issuer makes it self-signed.
Certificate newCertificate(const char* commonName, EVP_PKEY* subjectKey, X509* issuer) {
    Certificate certificate(X509_new());
    require(certificate != nullptr, "allocation");
    X509* x = certificate.get();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    unsigned char serial[16];
    require(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // A first octet of 0xF3 becomes 0x73, so the DER integer needs no extra zero octet and stays
    // within 16.
    serial[0] &= 0x7f;  // positive
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    // Counted from now, not from the start: 172800 seconds ahead, so the whole window is 49 hours.
    X509_gmtime_adj(X509_getm_notAfter(x), 2 * 24 * 3600);
    // Points into the certificate, so the entries added below change its subject directly.
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loopback tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // Copies the name, so a self-signed certificate needs its subject complete by this point.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(x, subjectKey);
    return certificate;
}

// X509_sign returns the signature's size, or 0 on failure, hence the comparison with zero.
void sign(X509* certificate, EVP_PKEY* key) { require(X509_sign(certificate, key, EVP_sha256()) > 0, "signing"); }

QByteArray pem(X509* certificate) {
    std::unique_ptr<BIO, FreeBio> bio(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate output");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO, so it is copied into the array before the BIO is freed on
    // return.
    return QByteArray(data, static_cast<int>(size));
}

QByteArray pem(EVP_PKEY* key) {
    std::unique_ptr<BIO, FreeBio> bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and Qt can load it without a
    // passphrase.
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key output");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<int>(size));
}

struct Authority {
    Key key;
    Certificate certificate;
};

Authority newAuthority() {
    Authority authority{newKey(), nullptr};
    authority.certificate = newCertificate("Loopback test authority", authority.key.get(), nullptr);
    X509* x = authority.certificate.get();
    addExtension(x, x, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Derived from the authority's public key; the "keyid:always" in issue() reads it from here
    // and fails without it.
    addExtension(x, x, NID_subject_key_identifier, "hash");
    sign(x, authority.key.get());
    return authority;
}

// Makes a new key on each call. The first host becomes the common name, and all the hosts go into
// the alternative names; an empty list throws.
IssuedCertificate issue(const Authority& authority, const QList<QString>& hosts) {
    require(!hosts.isEmpty(), "no host");
    Key key = newKey();
    const std::string commonName = hosts.front().toStdString();
    Certificate certificate = newCertificate(commonName.c_str(), key.get(), authority.certificate.get());
    X509* x = certificate.get();
    std::string names;
    for (const QString& host : hosts) {
        if (!names.empty()) names += ',';
        names += (QHostAddress(host).isNull() ? "DNS:" : "IP:") + host.toStdString();
    }
    addExtension(x, authority.certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(x, authority.certificate.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(x, authority.certificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(x, authority.certificate.get(), NID_subject_alt_name, names);
    addExtension(x, authority.certificate.get(), NID_authority_key_identifier, "keyid:always");
    sign(x, authority.key.get());
    IssuedCertificate issued;
    issued.certificate = QSslCertificate(pem(x), QSsl::Pem);
    issued.key = QSslKey(pem(key.get()), QSsl::Ec, QSsl::Pem);
    // Qt reports PEM it can't read as a null object rather than an error, so that is checked here.
    require(!issued.certificate.isNull() && !issued.key.isNull(), "conversion");
    return issued;
}

// Holds the signing key for both the shared server certificate and later ones. If making it
// throws, the next call tries again.
const Authority& loopbackAuthorityKeys() {
    static const Authority authority = newAuthority();
    return authority;
}

}  // namespace

const ThrowAwayCertificates& throwAwayCertificates() {
    static const ThrowAwayCertificates certificates = [] {
        const Authority& authority = loopbackAuthorityKeys();
        IssuedCertificate server = issue(authority, {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
        return ThrowAwayCertificates{QSslCertificate(pem(authority.certificate.get()), QSsl::Pem),
                                     server.certificate, server.key};
    }();
    return certificates;
}

QSslCertificate loopbackAuthority() { return throwAwayCertificates().authority; }

// Works on a copy, so the process-wide default stays as it was; the authority is added to the
// certificates already trusted there.
QSslConfiguration sslConfigurationTrustingLoopback() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.addCaCertificate(loopbackAuthority());
    return configuration;
}

IssuedCertificate issueFromLoopbackAuthority(const QList<QString>& hosts) {
    return issue(loopbackAuthorityKeys(), hosts);
}

}  // namespace pn::testing
