// uishot: renders the interface to PNG files on Qt's offscreen platform, so
// that it can be looked at without a display.
//
//   uishot gallery [--out DIR] [--scale 1|2]
//       every widget of the kit in each state: DIR/gallery.png (gallery@2x.png at scale 2)
//   uishot wwan [--out DIR] [--scale 1|2]
//       the modem's dialogs and the available-networks window: one PNG each in DIR
//   uishot toasts [--out DIR] [--scale 1|2]
//       each kind of toast: DIR/toast-<kind>.png (toast-<kind>@2x.png at scale 2)
//   uishot dock [--out DIR] [--scale 1|2]
//       the dock window in each state of a connection (and with unread messages)
//       and its help panel: DIR/dock-<state>.png
//   uishot expenses [--out DIR] [--scale 1|2]
//       the expenses window: a month of traffic, each alert level, roaming, no SIM,
//       the history tab and the billing-day sheet: DIR/expenses-<scene>.png
//   uishot charts [--out DIR] [--scale 1|2]
//       the expenses window's history chart and speed graph with sample data: DIR/chart-<name>.png
//   uishot preferences [--out DIR] [--scale 1|2]
//       the preferences window on each pane: DIR/preferences-<state>.png
//   uishot sms [--out DIR] [--scale 1|2]
//       the messaging's alerts: failures (prepaid and not), the offline warning,
//       the question at quit and the operator's panel (and one of 131 parts,
//       scrolled); the alert panel with one,
//       two and three buttons and with a long message; the SMS preferences pane,
//       empty and with an own message centre; the SMS window (mailboxes, a long
//       message, the conversation tab, an empty mailbox, no store), the compose
//       window (empty, one recipient, six parts, a seventh refused), a number's
//       menu and the assign panel: DIR/sms-<scene>.png
//   uishot contacts [--out DIR] [--scale 1|2]
//       the contacts window (empty, 200 people, a search, the address book out of
//       reach), the contact editor (new, filled, refused) and the import wizard's
//       pages (the sources, the progress, the result, a modem removed halfway):
//       DIR/contacts-<scene>.png
//   uishot services [--out DIR] [--scale 1|2]
//       the dock with the operator services each latam document lists (Mexico,
//       Argentina), made as at launch (DIR/services-dock-latam-<country>.png);
//       the web sign-on's ask-password panel and settings (services-signon-*);
//       the plan manager, the mobility plan window, its progress panel and its
//       answer window (services-plan-*); the intranet and internet services'
//       settings, the plain settings view and the security menu
//       (services-launchers-*)
//   uishot news [--out DIR] [--scale 1|2]
//       the news and updates window on its news tab and on its updates tab,
//       with the unread counts; the update check's alert offering a new
//       release, and the details form of zone "kyrauk": DIR/news-<scene>.png
//   uishot favourites [--out DIR] [--scale 1|2]
//       the favourites window with operator and user favourites (the operator's
//       banner of "latam" and the plain one of another zone), the settings view,
//       the editor sheet (new, edit, a name clash) and the question offering an
//       imported favourite's profile: DIR/favourites-<scene>.png
//   uishot hotspots [--out DIR] [--scale 1|2]
//       the hotspot finder over Mexican hotspots (all listed, nothing found),
//       its loading panel, and a plan request's progress panel and answer
//       window; the login window with the partner network detected, a failed
//       login, a partner's partner location and its alert:
//       DIR/hotspots-<scene>.png
//   uishot prepay [--out DIR] [--scale 1|2]
//       the zones' prepay windows: the Czech one (empty, a balance, no modem, a
//       refused voucher), its progress panel and alerts (a top-up answer, a
//       refused voucher, the radio off, no answer) and the self-care service's
//       refusal off the operator's access points (prepay-cz-*); the German
//       top-up windows, zone de and Tarvo: the window, the balance answer, a
//       refused voucher, the radio-off alert, the progress panel, and Tarvo's
//       SMS panel and bank-transfer page (prepay-de-*, prepay-tarvo-*); the
//       Spanish pay-and-go window and its own-number query asking, answered and
//       failed (prepay-es-*); the General pane's own-number query: its button,
//       asking, and the alerts of no number, the radio off and no SIM
//       (prepay-general-*): DIR/prepay-<scene>.png
//   Every command takes --lang CODE ("es", "en"): the interface's language,
//   which otherwise follows LANGUAGE and LANG as the application does.
//
//   uishot rasterize SVG PNG [--scale 1|2 | --size PIXELS]
//       one drawing rendered to a picture (the theme's PNG pictures are made so);
//       --size gives its longer side in pixels (the application's icon in the
//       icon theme's sizes)

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PultaroApp/foundation/strings/InterfaceLanguage.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "tools/uishot/ChartScenes.h"
#include "tools/uishot/ContactsShots.h"
#include "tools/uishot/DockScenes.h"
#include "tools/uishot/ExpensesScenes.h"
#include "tools/uishot/FavouritesShots.h"
#include "tools/uishot/PreferencesShots.h"
#include "tools/uishot/PrepayShots.h"
#include "tools/uishot/NewsShots.h"
#include "tools/uishot/Gallery.h"
#include "tools/uishot/HotspotShots.h"
#include "tools/uishot/ServicesShots.h"
#include "tools/uishot/Toasts.h"
#include "tools/uishot/WWANShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SmsShots.h"

namespace {

int usage() {
    std::fputs("usage: uishot gallery [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot wwan [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot toasts [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot dock [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot expenses [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot charts [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot preferences [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot sms [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot services [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot contacts [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot favourites [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot hotspots [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot news [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot prepay [--out DIR] [--scale 1|2] [--lang CODE]\n"
               "       uishot rasterize SVG PNG [--scale 1|2 | --size PIXELS]\n",
               stderr);
    return 2;
}


// The language named by --lang, before anything looks a text up.
bool preferLanguageOfArguments(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") != 0) continue;
        const QString code = QString::fromLocal8Bit(argv[i + 1]);
        if (code.isEmpty() || code.startsWith(u'-')) return false;
        return pn::StringsTables::preferLanguages({code});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!preferLanguageOfArguments(argc, argv)) return usage();
    QApplication application(argc, argv);
    pn::applyInterfaceLanguage();
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) return usage();
    const QString command = arguments.takeFirst();
    QString out = QStringLiteral(".");
    qreal scale = 1;
    int size = 0;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == QLatin1String("--out") || argument == QLatin1String("--scale") ||
             argument == QLatin1String("--size") || argument == QLatin1String("--lang")) &&
            i + 1 < arguments.size()) {
            const QString value = arguments[++i];
            if (argument == QLatin1String("--lang")) {
                // Taken before the application started.
            } else if (argument == QLatin1String("--size")) {
                bool ok = false;
                size = value.toInt(&ok);
                if (!ok || size < 1 || size > 4096) return usage();
            } else if (argument == QLatin1String("--out")) {
                out = value;
            } else if (value == QLatin1String("1") || value == QLatin1String("2")) {
                scale = value.toDouble();
            } else {
                return usage();
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional << argument;
        }
    }

    if (command == QLatin1String("gallery") && positional.isEmpty()) {
        if (!QDir().mkpath(out)) {
            std::fprintf(stderr, "uishot: cannot make %s\n", qPrintable(out));
            return 1;
        }
        auto gallery = uishot::makeGallery();
        const QString path = QDir(out).filePath(scale == 2 ? QStringLiteral("gallery@2x.png") : QStringLiteral("gallery.png"));
        const QImage image =
            uishot::renderWidget(*gallery, scale, Qt::white, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (!image.save(path)) {
            std::fprintf(stderr, "uishot: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        return 0;
    }
    if ((command == QLatin1String("wwan") || command == QLatin1String("toasts") || command == QLatin1String("dock") ||
         command == QLatin1String("charts") || command == QLatin1String("preferences") ||
         command == QLatin1String("expenses") || command == QLatin1String("sms") ||
         command == QLatin1String("contacts") || command == QLatin1String("favourites") ||
         command == QLatin1String("hotspots") ||
         command == QLatin1String("services") || command == QLatin1String("prepay") ||
         command == QLatin1String("news")) &&
        positional.isEmpty()) {
        if (!QDir().mkpath(out)) {
            std::fprintf(stderr, "uishot: cannot make %s\n", qPrintable(out));
            return 1;
        }
        // name.png at scale 1, name@2x.png at scale 2.
        const auto save = [&](const QString& name, const QImage& image) {
            const QString path = QDir(out).filePath(name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
            if (!image.save(path)) {
                std::fprintf(stderr, "uishot: cannot write %s\n", qPrintable(path));
                return false;
            }
            std::printf("%s\n", qPrintable(path));
            return true;
        };
        if (command == QLatin1String("wwan")) {
            const bool saved = uishot::renderWWANShots(scale, [&](const QString& file, const QImage& image) {
                return save(file.endsWith(QLatin1String(".png")) ? file.chopped(4) : file, image);
            });
            return saved ? 0 : 1;
        }
        // Commands whose scenes come as a list of named pictures, with the
        // prefix of their file names.
        using Scenes = QList<std::pair<QString, QImage>> (*)(qreal);
        const std::pair<const char*, std::pair<const char*, Scenes>> sceneCommands[] = {
            {"expenses", {"expenses-", uishot::renderExpensesScenes}},
            {"preferences", {"preferences-", uishot::renderPreferencesShots}},
            {"charts", {"chart-", uishot::renderChartScenes}},
            {"dock", {"dock-", uishot::renderDockScenes}},
            {"sms", {"sms-", uishot::renderSmsShots}},
            {"contacts", {"contacts-", uishot::renderContactsShots}},
            {"favourites", {"favourites-", uishot::renderFavouritesShots}},
            {"hotspots", {"hotspots-", uishot::renderHotspotShots}},
            {"services", {"services-", uishot::renderServicesShots}},
            {"prepay", {"prepay-", uishot::renderPrepayShots}},
            {"news", {"news-", uishot::renderNewsShots}},
        };
        for (const auto& [name, scenes] : sceneCommands) {
            if (command != QLatin1String(name)) continue;
            for (const auto& [scene, image] : scenes.second(scale)) {
                if (!save(QLatin1String(scenes.first) + scene, image)) return 1;
            }
            return 0;
        }
        for (const uishot::ToastShot& shot : uishot::renderToasts(scale)) {
            if (!save(shot.name, shot.image)) return 1;
        }
        return 0;
    }
    if (command == QLatin1String("rasterize") && positional.size() == 2) {
        QSvgRenderer drawing(positional[0]);
        if (!drawing.isValid()) {
            std::fprintf(stderr, "uishot: %s is not a drawing\n", qPrintable(positional[0]));
            return 1;
        }
        QSizeF pixels = QSizeF(drawing.defaultSize()) * scale;
        if (size > 0) pixels.scale(size, size, Qt::KeepAspectRatio);
        QImage image(pixels.toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
        painter.end();
        return image.save(positional[1]) ? 0 : 1;
    }
    return usage();
}
