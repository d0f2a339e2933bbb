#pragma once
// The details form of zone "kyrauk": the data SIM's own number and the
// user's mobile phone number, kept in the user defaults the General pane
// uses, written into the details file and sent to the address of the
// strings table's "kyrauk.user.details.url". Its window is in ui/.

#include <QString>
#include <functional>

namespace platform {
class Defaults;
}  // namespace platform

namespace pn::news {

class UserDetailsSender;

// The user defaults the form's fields are bound to (the General pane's own).
inline constexpr const char* kUserBroadbandNumberKey = "billing_mobile_broadband_number";
inline constexpr const char* kUserPhoneNumberKey = "billing_mobile_number";

}  // namespace pn::news

class KVPNUserDetailsController {
  public:
    struct Services {
        platform::Defaults& defaults;
        pn::news::UserDetailsSender& sender;
        std::function<QString(const QString&)> localize;
        QString supportFolder;  // the application's support folder
    };

    explicit KVPNUserDetailsController(Services services) : services_(std::move(services)) {}

    QString broadbandNumber() const;
    QString phoneNumber() const;
    void setBroadbandNumber(const QString& number);
    void setPhoneNumber(const QString& number);

    // Writes the details file from the two user defaults (the e-mail always
    // empty) and, once written, sends it; false when it could not be written.
    bool sendUserDetails();
    void sendDataToServerIfPossible(const QString& path);

    QString applicationSupportFolder() const { return services_.supportFolder; }
    QString detailsFilePath() const;

  private:
    Services services_;
};
