/*
 * Puts the expenses window into one state after another and collects a named picture of each. A
 * Scene joins a test rig with the window: finished() or month() first writes past connections to
 * the store, open() then builds the accounting and the window on that data, and live() and
 * smsSent() feed in running events before render() takes the picture. The order matters, as the
 * accounting reads the stored connections when it is built. Each block in renderExpensesScenes()
 * has its own Scene, so a state starts from a rig of its own.
 */
#include "tools/uishot/ExpensesScenes.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTabWidget>

#include "PultaroApp/expenses/ExpenseStore.h"
#include "PultaroApp/expenses/ExpensesWindowRig.h"
#include "PultaroApp/expenses/ui/BillingDaySheet.h"
#include "PultaroApp/expenses/ui/KVExpensesWindow.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "platform/objectstore/Transaction.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xd8, 0xdc, 0xe0)); }

// The window with its sheet laid over its top, as the user sees it.
QImage withSheet(QWidget& window, QWidget& sheet, qreal scale) {
    // All coordinates below are in the window's logical units, so they fit the picture at any
    // scale provided that render() gives it the matching device pixel ratio.
    QImage image = render(window, scale);
    const QImage top = render(sheet, scale);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, window.width(), window.height()), QColor(0, 0, 0, 60));
    const qreal x = (window.width() - sheet.width()) / 2.0;
    painter.setPen(QColor(0, 0, 0, 90));
    // The outline lies one unit outside the sheet. With a window 400 wide and a sheet 300 wide, x
    // is 50: the sheet covers 50 to 349 and the lines fall on 49 and 350.
    painter.drawRect(QRectF(x - 1, 55, sheet.width() + 1, sheet.height() + 1));
    painter.drawImage(QPointF(x, 56), top);
    return image;
}

QString localize(const QString& key) {
    // A key without an entry comes back as itself, so a missing text shows up in the picture as
    // its key.
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

const std::string kSelfCare = "<client-info><selfcare-url>https://www.example.com/mi-cuenta</selfcare-url></client-info>";

struct Scene {
    explicit Scene(const std::string& body = expensestest::trafficBody() + kSelfCare, QString zone = "latam",
                   QString subzone = "mx")
        : rig(body, std::move(zone), std::move(subzone)) {
        // The text lookup and the clock are set before open() makes the accounting. The clock
        // stands at 09:00 on 20 May 2011, later than the newest stored connection, which ends at
        // 08:02 that day.
        rig.localize = localize;
        rig.model.setNow(2011, 5, 20, 9);
    }
    // The accounting and the window, on what the store holds; shown.
    void open() {
        // A second call keeps the accounting and the window and shows the window again.
        // Connections to be stored therefore have to be written before the first call.
        if (!window) {
            rig.make();
            // What the dock window settles for the region.
            const bool uk = rig.model.regional.subZone() == QLatin1String("gb");
            // Both defaults are in place before the window is constructed over the same defaults
            // object.
            rig.model.defaults.set(
                "KVPNHistoryTitle",
                localize(uk ? QStringLiteral("history.graph.title.uk") : QStringLiteral("graph.history.title"))
                    .toStdString());
            rig.model.defaults.set("KVPNHistoryNeedsBillingText", uk);
            window =
                std::make_unique<KVExpensesWindow>(*rig.controller, rig.accounting->history(), rig.model.defaults);
        }
        window->showWindow();
    }
    // Earlier months of the history, then this period's traffic so far.
    void month(double periodMegabytes) {
        const double earlier[] = {620, 880, 410, 950, 700};
        std::vector<std::pair<QDate, double>> connections;
        // The oldest month comes first: back = 5 takes earlier[0], 620 MB on 15 December 2010, and
        // back = 1 takes earlier[4], 700 MB on 15 April 2011. The array length and the loop bounds
        // have to change together.
        for (int back = 5; back >= 1; --back)
            connections.emplace_back(QDate(2011, 5, 15).addMonths(-back), earlier[5 - back]);
        // Six tenths of the argument are stored for the current period, so month(300) writes 180
        // MB.
        connections.emplace_back(QDate(2011, 5, 12), periodMegabytes * 0.6);
        finished(connections);
    }
    // Finished connections, each carrying its megabytes over two minutes from
    // 08:00 of its day, written to the store in one transaction before the
    // accounting reads it.
    void finished(const std::vector<std::pair<QDate, double>>& connections) {
        {
            auto manager = rig.model.makeManager();  // builds the store and makes the SIM's record
            manager->loadOnlyExpenses();
            // Without a current expense record there is no id to attach sessions to, and nothing
            // is written.
            if (manager->actualexpense() == nullptr) return;
            const std::int64_t expense = manager->actualexpense()->id;
            objectstore::Database& db = *rig.model.store.managedObjectContext().database("Expenses");
            expenses::ExpenseStore store(db);
            objectstore::Transaction transaction(db);
            for (const auto& [day, megabytes] : connections) {
                expenses::KVExpenseSession session;
                session.startDate = expensestest::at(day.year(), day.month(), day.day(), 8);
                // Times count in milliseconds, so this adds two minutes.
                session.endDate = session.startDate + 120 * 1000;
                session.checkpointDate = *session.endDate;
                // Splits the megabytes 95 to 5 between received and sent: 100 MB become 95 and 5.
                // The casts drop fractions of a byte.
                session.bytesReceived = static_cast<std::int64_t>(megabytes * 0.95 * pn::kBytesPerMegabyte);
                session.bytesSent = static_cast<std::int64_t>(megabytes * 0.05 * pn::kBytesPerMegabyte);
                // A failed insert leaves before commit(), so the connections are committed
                // together or not at all.
                if (!store.insertSession(expense, session)) return;
            }
            transaction.commit();
        }
    }
    // A running connection whose traffic ends at `megabytes` more, with a
    // minute of varied speeds on the graph.
    void live(double megabytes, bool roaming = false) {
        rig.connect(roaming);
        for (int second = 0; second < 90; ++second) {
            // The remainder runs through 0 to 10 in a mixed order, so wave lies between 0.08 and
            // 0.14 and averages 0.11 over eleven steps.
            const double wave = 0.08 + 0.06 * ((second * 7) % 11) / 10.0;
            // Dividing by that average keeps the total close to the request: the 90 steps of
            // live(18) add up to about 17.97. The second amount cycles from 0.01 to 0.026 and does
            // not depend on `megabytes`.
            rig.traffic(megabytes / 90.0 * (wave / 0.11), 0.01 + 0.004 * (second % 5));
        }
    }
    void smsSent(int count) {
        for (int i = 0; i < count; ++i) rig.model.notifications.post(SMSPDUSentNotification);
    }

    // Declared before the window so that it is destroyed after it: the window is built on the
    // rig's controller, history and defaults.
    expenseswindowtest::Rig rig;
    std::unique_ptr<KVExpensesWindow> window;
};

}  // namespace

QList<std::pair<QString, QImage>> renderExpensesScenes(qreal scale) {
    QList<std::pair<QString, QImage>> scenes;
    {
        Scene scene;
        scene.month(300);
        scene.open();
        scene.smsSent(4);
        scene.live(18);
        scene.window->showWindow();
        scenes.append({QStringLiteral("month"), render(*scene.window, scale)});
        // The cast is unchecked, so the outlet "tabs" has to remain a QTabWidget with the history
        // as its second page.
        static_cast<QTabWidget*>(scene.window->outlet(QStringLiteral("tabs")))->setCurrentIndex(1);
        scenes.append({QStringLiteral("history"), render(*scene.window, scale)});
    }
    for (int level : {50, 75, 90, 100}) {
        Scene scene;
        // Stores 12 MB more than ten times the level, all on the current day: 512, 762, 912 and
        // 1012 MB.
        scene.finished({{QDate(2011, 5, 20), level * 10.0 + 12}});
        scene.open();
        scene.live(8);
        scene.window->showWindow();
        scenes.append({QStringLiteral("alert-%1").arg(level), render(*scene.window, scale)});
    }
    {
        Scene scene;
        scene.month(200);
        scene.open();
        scene.live(35, true);
        scene.window->showWindow();
        scenes.append({QStringLiteral("roaming"), render(*scene.window, scale)});
    }
    {
        // A region that offers no alerts: no limit, no data left.
        Scene scene(expensestest::trafficBody("custom", "10", "0") + kSelfCare);
        scene.month(240);
        scene.open();
        scene.smsSent(2);
        scene.live(12);
        scene.window->showWindow();
        scenes.append({QStringLiteral("noalerts"), render(*scene.window, scale)});
    }
    {
        // The United Kingdom: its plain banner, the session figures, the narrower window.
        Scene scene(expensestest::trafficBody("fixed", "1"), "kyrauk", "gb");
        scene.month(320);
        scene.open();
        scene.live(20);
        scene.window->showWindow();
        scenes.append({QStringLiteral("gb"), render(*scene.window, scale)});
        static_cast<QTabWidget*>(scene.window->outlet(QStringLiteral("tabs")))->setCurrentIndex(1);
        scenes.append({QStringLiteral("gb-history"), render(*scene.window, scale)});
    }
    {
        Scene scene;
        // Set before open(), so that the accounting is built with the device already absent.
        // Nothing is stored or connected here.
        scene.rig.model.devices.present = false;
        scene.open();
        scenes.append({QStringLiteral("nosim"), render(*scene.window, scale)});
    }
    {
        Scene scene(expensestest::trafficBody("custom", "18") + kSelfCare, "dax", "es");
        scene.month(150);
        scene.open();
        scene.live(25);
        scene.window->showWindow();
        // The sheet has to open without blocking, because the picture is taken after this call
        // returns.
        scene.window->setCustomBillingDay();
        BillingDaySheet* sheet = scene.window->billingDaySheet();
        // withSheet() centres by the sheet's width, so the sheet takes its layout's size first.
        sheet->adjustSize();
        scenes.append({QStringLiteral("billing-day"), withSheet(*scene.window, *sheet, scale)});
        // Closes the sheet while the window and the rig still exist.
        sheet->reject();
    }
    return scenes;
}

}  // namespace uishot
