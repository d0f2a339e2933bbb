#pragma once
// What a modem's SIM offers besides its PIN: the contract type (prepaid or
// not, by the zone's rule), SIM files read with generic or restricted access,
// the own number and the card number, the home zone, the SIM phonebook, and
// the operator scan and selection. It keeps what it learned and signals each
// change; the modem device shows it as its own.
//
// Runs on the main thread; commands are waited for, except the operator
// scan, whose handler is called on the main thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "platform/scheduler/Scheduler.h"

class KVATCommand;

namespace pn {

class CommandChannel;

class SimServices : public QObject {
    Q_OBJECT

  public:
    // Zone codes of the contract test.
    static constexpr int kContractZoneUK = 1;
    static constexpr int kContractZoneDE = 2;
    static constexpr int kContractZoneDAX = 3;
    static inline const QString kMatchImsiMethodPrefix = QStringLiteral("match-imsi:");
    // The UK contract test waits this long after selecting each file.
    static constexpr platform::Duration kContractFilePause{2000};
    // The German contract test asks for the IMSI at most this often, a second apart.
    static constexpr int kContractImsiAttempts = 10;
    static constexpr platform::Duration kContractImsiPause{1000};

    // The finished scan and its operators (none when the answer held no list).
    using CarrierSearchHandler = std::function<void(
        KVATCommand& finished, const std::optional<QList<answers::OperatorListEntry>>& operators)>;

    // With `fakePrepay` every contract test says prepaid. `imsi` answers the SIM's IMSI (read when not known yet), empty when it can't be had.
    SimServices(const CommandChannel& channel, bool fakePrepay, std::function<QString()> imsi,
                QObject* parent = nullptr);

    // ---- Contract type ----
    bool isPrepaid() const { return isPrepaid_; }
    // Sets the prepaid flag by the zone's rule: kContractZoneUK, kContractZoneDE
    // (with the regional prepay method), kContractZoneDAX; other codes change nothing.
    void updateContractInfo(int zone, const QString& method);
    void updateDAXContractInfo();
    void updateUKContractInfo();
    void updateDEContractInfoWithmethod(const QString& method);
    // Logs whether the group identifier says prepaid; changes nothing.
    void isCRPrepayPostpay();

    // ---- SIM files ----
    // The data of a SIM file read with generic access (select, then read,
    // both APDUs as hexadecimal), as hexadecimal; none when either step fails.
    std::optional<QString> readSimFile(const QString& selectApdu, const QString& readApdu);
    // The own number from the SIM's number file ("+" in front when
    // international); empty when the file can't be read or holds none; none
    // when the SIM refuses the file.
    std::optional<QString> readMSISDNFromSIM();
    // The ICCID as stored (hexadecimal, digits pairwise swapped), or none.
    std::optional<QString> getUICCNumber();

    // ---- Home zone ----
    QString currentZone() const { return currentZone_; }
    bool isHomeZone() const { return isHomeZone_; }
    // -1 until the SIM was asked, then its cached answer (0 or 1).
    int multizoneEnabled() const { return multizoneEnabled_; }
    bool isMultiZoneEnabledSim();
    // The SIM's multi-zone answer, asked once and cached.
    bool isMultiZoneEnabled();
    // Reads the zone record and applies it.
    void updateCurrentZone();
    // A null value (not read) only clears the home zone.
    void updateCurrentZone(const QString& zoneRaw, const QString& flags);

    // ---- Phonebook ----
    // SIM phonebook selected and the character set switched to UCS2 (the one
    // in force is kept); false when either fails. endContactImport() puts the
    // kept character set back.
    bool initDeviceForContactImport();
    bool endContactImport();
    // {"min": first index, "max": last index}; none when the query fails. A
    // phonebook without room reads max below min.
    std::optional<QVariantMap> getSIMContacts();
    // The raw "+CPBR:" lines of the index range, or none on failure.
    std::optional<QString> getSIMContact(int first, int last);

    // ---- Operators ----
    // Automatic selection without a carrier, else manual ("numericId", "technology").
    bool sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier, Error* error = nullptr);
    // The operators in reach, named in the modem's character set.
    void searchCarriersWhenFinishedSendSelector(CarrierSearchHandler handler);

  signals:
    void isPrepaidChanged();
    void currentZoneChanged();
    void isHomeZoneChanged();
    // The carrier's shown name goes with the home zone: its observers refresh.
    void carrierNameChanged();

  private:
    void setPrepaid(bool prepaid);
    void applyCurrentZone(bool isHomeZone, const QString& zone);

    const CommandChannel& channel_;
    const bool fakePrepay_;
    std::function<QString()> imsi_;
    bool isPrepaid_ = false;
    QString currentZone_;
    bool isHomeZone_ = false;
    int multizoneEnabled_ = -1;
    QString characterSetBeforeImport_;  // empty when none was read
};

}  // namespace pn
