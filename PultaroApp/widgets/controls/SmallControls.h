#pragma once
// Small pieces: a text field that refuses text beyond a maximum length (with
// a beep), and the flag <-> tab index conversion registered as
// "boolToTabIndex".

#include <QLineEdit>

namespace pn {

class PNLimitedTextField : public QLineEdit {
    Q_OBJECT
  public:
    explicit PNLimitedTextField(QWidget* parent = nullptr);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int maxLength);
    // Whether an edit that replaces `replacedLength` characters of the current
    // text with `replacement` is allowed; a refused edit beeps.
    bool shouldChangeText(int replacedLength, const QString& replacement) const;

  private:
    int maxLength_ = 32767;
};

inline constexpr const char* kBoolToTabIndexName = "boolToTabIndex";
inline int boolToTabIndex(bool flag) { return flag ? 1 : 0; }
inline bool tabIndexToBool(int index) { return index != 0; }

}  // namespace pn
