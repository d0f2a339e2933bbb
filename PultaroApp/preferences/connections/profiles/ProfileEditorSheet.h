#pragma once
// The profile editor's sheet: the profile's name above, the sub-profile in
// sections (connection, DNS, proxy) below, Cancel and OK. It holds the
// working copy of the name and of the sub-profile's settings that its
// controls (and its advanced proxy panel) edit; what OK and Cancel do is the
// editor's (closing the sheet is Cancel). Window-modal over the preferences
// window. Controls carry the editor's outlet names as object names.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "PultaroApp/preferences/connections/profiles/ProfileDraftBindings.h"
#include "PultaroApp/regional/profiles/KVSubProfileFields.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pn {

class ProfileEditorSheet final : public QDialog {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString&)>;

    ProfileEditorSheet(const Localize& localize, QWidget* parent);

    // The working copy: set it with load(), read it at OK.
    void load(const QString& name, const KVSubProfileFields& fields);
    const QString& name() const { return name_; }
    KVSubProfileFields& fields() { return fields_; }
    // Every control shows the working copy again (after the proxy panel's Cancel).
    void refresh();

    void setApnCaption(const QString& caption);
    QTabWidget* subProfileSectionTabs() const { return tabs_; }
    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* proxyPortField() const { return proxyPort_; }
    const std::array<QLineEdit*, 4>& primaryDNS() const { return primary_; }
    const std::array<QLineEdit*, 4>& secondaryDNS() const { return secondary_; }

  signals:
    void saveRequested();
    void discardRequested();
    void proxyOptionsRequested();

  protected:
    void reject() override;

  private:
    QWidget* makeConnectionSection(const Localize& localize);
    QWidget* makeDnsSection(const Localize& localize);
    QWidget* makeProxySection(const Localize& localize);

    QString name_;
    KVSubProfileFields fields_;
    ProfileDraftBindings bindings_{fields_};
    QLineEdit* nameField_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* apnText_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    std::array<QLineEdit*, 4> primary_{};
    std::array<QLineEdit*, 4> secondary_{};
};

}  // namespace pn
