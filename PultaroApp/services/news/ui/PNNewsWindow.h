#pragma once
// The news and updates window over PNNewsController: the toolbar (open,
// unread, all, refresh), a tab of news and a tab of updates, each with its
// unread count in the tab's title, a list and the chosen entry's text; the
// updates tab installs the chosen update and shows how it went.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/services/news/NewsEntries.h"

class PNNewsController;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

namespace pn::news {

class PNNewsWindow final : public QWidget {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString&)>;

    PNNewsWindow(PNNewsController& controller, Localize localize, QWidget* parent = nullptr);

    // The controller's showWindow: titled, the first news chosen, in front.
    void showWindow();

  private:
    QToolButton* toolButton(const char* identifier, const char* titleKey, const char* image);
    QWidget* buildToolbar();
    QWidget* buildNewsTab();
    QWidget* buildUpdatesTab();
    void sync();
    void fillList(QTreeWidget* list, const std::vector<NewsEntry>& rows,
                  const std::optional<QString>& chosen);
    QString text(const char* key) const;

    PNNewsController& controller_;
    Localize localize_;
    bool syncing_ = false;
    QToolButton* openButton_ = nullptr;
    QToolButton* unreadButton_ = nullptr;
    QToolButton* allButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* newsList_ = nullptr;
    QTreeWidget* updatesList_ = nullptr;
    QTextBrowser* newsText_ = nullptr;
    QTextBrowser* updatesText_ = nullptr;
    QPushButton* openNewsButton_ = nullptr;
    QPushButton* installButton_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace pn::news
