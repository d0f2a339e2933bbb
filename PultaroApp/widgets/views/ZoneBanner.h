#pragma once
// The banner across the top of the expenses and SMS windows, in the form the
// region chooses: the operator's (its logo, the title, and help and settings
// as underlined links beside their pictures, on a light gradient) or the
// plain one (the title and the two pictures). Both forms are made and one
// shows. The parts carry the windows' outlet names: "imageLogo",
// "logoImageHelpView", "logoImageSettingsView", "es_help_button",
// "es_settings_button"; the two forms and their titles are named by the window.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace pn {

class PictureButton;

class ZoneBanner : public QWidget {
    Q_OBJECT
  public:
    struct Names {
        QString operatorForm;  // the operator's banner box
        QString plainForm;     // the plain banner box
        QString operatorTitle;
        QString plainTitle;
    };
    struct Texts {
        QString title;
        QString help;      // the help link's text
        QString settings;  // the settings link's text
    };

    ZoneBanner(bool plain, const Names& names, const Texts& texts, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setToolTips(const QString& help, const QString& settings);
    // The operator's logo (shown in the operator's form unless hidden here).
    void setLogoVisible(bool visible);

    QWidget* operatorForm() const { return operatorForm_; }
    QWidget* plainForm() const { return plainForm_; }
    QLabel* operatorTitle() const { return operatorTitle_; }
    QLabel* plainTitle() const { return plainTitle_; }

  signals:
    void helpClicked();
    void settingsClicked();

  private:
    QWidget* operatorForm_ = nullptr;
    QWidget* plainForm_ = nullptr;
    PictureButton* logo_ = nullptr;
    QLabel* operatorTitle_ = nullptr;
    QLabel* plainTitle_ = nullptr;
    PictureButton* helpPicture_ = nullptr;
    PictureButton* settingsPicture_ = nullptr;
    QPushButton* helpLink_ = nullptr;
    QPushButton* settingsLink_ = nullptr;
};

}  // namespace pn
