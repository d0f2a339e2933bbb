#pragma once
// The desktop's shared address book: people with their names, labelled phone
// numbers and e-mail address. The interface the application reads and edits
// contacts through; a backend over the desktop's address-book service and an
// in-memory book for tests (and for desktops without such a service).
//
// Threads: used on the main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// The labels the application gives phone numbers.
inline const QString kMobilePhoneLabel = QStringLiteral("mobile");
inline const QString kHomePhoneLabel = QStringLiteral("home");

struct LabelledValue {
    QString label;
    QString value;
    friend bool operator==(const LabelledValue&, const LabelledValue&) = default;
};

struct Person {
    QString id;  // unique in its book; empty for a person not yet added
    QString firstName;
    QString lastName;
    bool isOrganisation = false;
    QString organisation;
    std::vector<LabelledValue> phones;  // in the book's order
    QString email;                      // the primary e-mail address, may be empty
    friend bool operator==(const Person&, const Person&) = default;

    // The first phone whose label is the label given, or the empty text.
    QString firstPhoneLabelled(const QString& label) const {
        for (const LabelledValue& phone : phones) {
            if (phone.label == label) return phone.value;
        }
        return {};
    }
    QString mobilePhone() const { return firstPhoneLabelled(kMobilePhoneLabel); }
    QString landlinePhone() const { return firstPhoneLabelled(kHomePhoneLabel); }
};

class AddressBook : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~AddressBook() override = default;

    // False when no address-book service can be reached: the book is then
    // empty and refuses changes.
    virtual bool isAvailable() const = 0;
    // Every person, in the book's order.
    virtual std::vector<Person> people() const = 0;
    // The people any of whose names (the full name too), organisation,
    // phones or e-mail contain the text, ignoring case, accents and outer
    // blanks (phones also on their digits); everyone for a blank text (see
    // peopleContaining).
    virtual std::vector<Person> search(const QString& text) const = 0;
    // Adds the person and answers its new id; empty on failure.
    virtual QString add(const Person& person) = 0;
    // Replaces the person of the same id; false when there is none.
    virtual bool change(const Person& person) = 0;
    virtual bool remove(const QString& id) = 0;

  signals:
    // The book changed, here or elsewhere: the ids of the people concerned.
    void changed(const QStringList& ids);
};

}  // namespace platform
