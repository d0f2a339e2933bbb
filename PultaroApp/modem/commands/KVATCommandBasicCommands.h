#pragma once
// The modem vocabulary: one factory per standard command (PIN, facility lock,
// functionality, operator selection, signal, registration, identification,
// SIM access, USSD, phonebook, character set, SMS in PDU mode), each giving a
// configured command ready to be queued on a port. Time-out 1 s, 4 retries
// on "SIM busy", the basic terminator and no parsing unless said otherwise.
//
// Arguments are checked before they go into a command line: a refused one
// gives no command (null) and, when asked for, an error saying why. PINs and
// PUKs are registered as the command's secrets, so logs show "****".

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVCompositeATCommand.h"
#include "PultaroApp/foundation/errors/Error.h"

struct KVATCommandBasicCommands {
    // The error of a refused argument, in "KOVAErrorDomain".
    static constexpr int kInvalidArgumentErrorCode = -50;
    // Keys of the carrier dictionary.
    static inline const QString kCarrierFieldNumericId = QStringLiteral("numericId");
    static inline const QString kCarrierFieldTechnology = QStringLiteral("technology");
    // User-info key of the USSD commands.
    static inline const QString kWriteEncodingKey = QStringLiteral("write-encoding");
    // A USSD answer is whole once the final result and the "+CUSD:" line (its
    // quoted text may run over lines; a bare text is one line) are both in, in
    // either order; an error ends it at once.
    static inline const QString kUssdTerminatorRegex = QStringLiteral(
        "(\r\nOK\r[\\s\\S]*\\+CUSD: *\\d+( *, *(\"[^\"]*\"|[^\",\r\n]*)( *, *\\d*)?)? *\r)|"
        "(\\+CUSD: *\\d+( *, *(\"[^\"]*\"|[^\",\r\n]*)( *, *\\d*)?)? *\r[\\s\\S]*\r\nOK\r)|"
        "(\r\n((\\+CM[ES] )?ERROR(:[^\r\n]*)?|COMMAND NOT SUPPORT)\r)");
    // The message prompt of "AT+CMGS", or an error.
    static inline const QString kSmsPromptTerminatorRegex =
        QStringLiteral("(\r\n> )|(\r\n((\\+CM[ES] )?ERROR(:[^\r\n]*)?|COMMAND NOT SUPPORT)\r)");
    // The prompt alone.
    static inline const QString kSmsPromptRegex = QStringLiteral("\r\n> ");

    using Command = std::shared_ptr<KVATCommand>;
    using Composite = std::shared_ptr<KVCompositeATCommand>;

    // PIN and SIM lock.
    static Command updatePinStatusCommand();
    static Command sendPinCommandWithCode(const QString& pin, Error* error = nullptr);
    static Command sendEnablePinCommand(const QString& pin, Error* error = nullptr);
    static Command sendDisablePinCommand(const QString& pin, Error* error = nullptr);
    static Command sendChangeOldPinCommand(const QString& oldPin, const QString& newPin,
                                           Error* error = nullptr);
    static Command updatePinEnabledStatusCommand();
    static Command sendPukCommandWithCode(const QString& puk, const QString& newPin, Error* error = nullptr);

    // Radio and network.
    static Command sendEnableRadioCommand();
    static Command sendDisableRadioCommand();
    // Automatic selection without a carrier; else manual selection of its
    // "numericId" with the integer value of its "technology".
    static Command sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier,
                                              Error* error = nullptr);
    static Command sendGetIMSICommand();
    static Command sendUpdateSignalLevelCommand();
    static Command sendUpdateNetworkInfoCommand();
    static Command sendUpdateNetworkInfoCommandv2();
    static Command sendUpdateNetworkInfoBasicCommand();
    static Command sendUpdateNetworkRegistrationCommand();
    static Command sendUpdateNetworkRegistrationBasicCommand();
    static Command sendUpdateEpsRegistrationCommand();
    static Command sendUpdateRadioStatusCommand();
    static Command searchCarriers();

    // Identification.
    static Command sendGetDeviceModelCommand();
    static Command sendGetDeviceVendorCommand();
    static Command sendGetDeviceFirmwareCommand();
    static Command sendGetDeviceIMEICommand();

    // SIM files: generic access with APDUs as hexadecimal text, and restricted reads.
    static Command sendReadSimFile_Select(const QString& apdu, Error* error = nullptr);
    static Command sendReadSimFile_Read(const QString& apdu, Error* error = nullptr);
    static Command send_Select_ReadSimFilePrePayUKCommand();
    static Command send_Read_ReadSimFilePrePayUKCommand();
    static Command sendUpdateCurrentZone();
    static Command readDAXContractInfo();
    static Command sendMultiZoneEnabledSim();
    static Command sendGetUICCNumber();
    static Command sendPrepayPostpayCR();

    // USSD. Encodings -1 and 15 send the code as it is, 4 as packed GSM 7-bit
    // hexadecimal; any other gives no command.
    static Command sendUSSDCommandWithCode(const QString& code, Error* error = nullptr);
    static Command sendUSSDCommandWithCode(const QString& code, int encoding, Error* error = nullptr);
    // The operator's USSD services; `packed` sends the code as packed GSM
    // 7-bit hexadecimal, for modems that refuse it as text.
    static Command sendactivateMobilityPlanSession(bool packed = false);
    static Command sendrequestMobilityPlanSessionStatus(bool packed = false);
    static Command sendRequestMobilityPlanSessionKey(bool packed = false);
    static Command sendRequestBalanceServiceCZ(bool packed = false);
    static Command sendRequestRechargeServiceCZ(const QString& code, Error* error = nullptr, bool packed = false);

    // Phonebook and character set.
    static Command sendSetPhonebookToSim();
    static Command sendGetPhonebookContacts();
    static Command sendGetPhonebookContact(int first, int last);
    static Command sendSetCodificacionTo(const QString& characterSet, Error* error = nullptr);

    // SMS in PDU mode.
    static Composite sendInitializeSMSService();
    static Command sendInitializeSIMMemory();
    // The PDU as hexadecimal text, beginning with the service-centre part.
    static Composite sendPDUCommandWithContent(const QString& pdu, Error* error = nullptr);
    // Lists the unread messages (which marks them read), then the read ones;
    // nothing is deleted: the caller deletes what it took, by index.
    static Composite readPDUSCommand();
    static Command deleteMessageCommand(int index, Error* error = nullptr);
};
