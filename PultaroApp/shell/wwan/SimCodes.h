#pragma once
// The rules of SIM codes as the user types them: a PIN is 4 to 8 decimal
// digits, a PUK exactly 8. The fields' validator lets only digits in, up to
// the longest code, so a pasted text with anything else is refused whole.

#include <QValidator>

namespace pn {

inline constexpr int kMinPinLength = 4;
inline constexpr int kMaxPinLength = 8;
inline constexpr int kPukLength = 8;

bool isValidPin(const QString& text);
bool isValidPuk(const QString& text);

// The error line's texts (keys of the strings table).
inline constexpr char kPinLengthError[] = "The PIN should be between 4 and 8 digits long. Please, try again.";
inline constexpr char kPukLengthError[] = "The PUK code should be 8 digits long. Please, try again.";

class SimCodeValidator final : public QValidator {
  public:
    explicit SimCodeValidator(int maximumLength, QObject* parent = nullptr);
    State validate(QString& input, int& position) const override;

  private:
    int maximumLength_;
};

}  // namespace pn
