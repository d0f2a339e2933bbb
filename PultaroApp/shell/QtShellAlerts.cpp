/*
 * Asks the user questions in modal boxes and hands back the choice, or answers at once when there
 * is no display, so that such a run does not wait for a click nobody can make. runModalAlert and
 * presentErrorAndTerminate build a request and pass it to runAlert, while the warning panel builds
 * a dialog of its own. Unshown texts go to the log and to standard error instead. A shown box runs
 * a nested event loop, so timers and signals go on firing while the caller waits.
 */
#include "PultaroApp/shell/QtShellAlerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/drawing/WindowPlacement.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace {

QString localize(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

// Writes one line to both outputs. The text is passed as an argument to "%s", so a percent sign in
// a title or message is not taken for a format.
void report(const QString& what, const QString& title, const QString& message) {
    const QByteArray line = (what + QStringLiteral(": ") + title + QStringLiteral(" - ") + message).toUtf8();
    LC_LOG_ERROR("%s", line.constData());
    std::fprintf(stderr, "pultaro: %s\n", line.constData());
}

}  // namespace

// Widgets need a QApplication, so a plain core application, or none yet, gives false. The
// offscreen platform can build widgets, but no user sees them and a modal box would wait forever.
bool QtShellAlerts::canShowAlerts() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

AlertAnswer QtShellAlerts::runAlert(const AlertRequest& request) {
    // At least one button is guaranteed here, which the calls to first() and front() below rely
    // on.
    const QStringList buttons =
        request.buttons.isEmpty() ? QStringList{localize(QStringLiteral("OK"))} : request.buttons;
    if (!canShow_()) {
        report(QStringLiteral("alert answered \"") + buttons.first() + QStringLiteral("\" (no display)"),
               request.title, request.message);
        return {};
    }
    // An alert belongs to the window the user is working in: opened over the
    // dock instead, it would bring the dock up over that window.
    // A menu or tool tip is no window to belong to: it closes.
    QWidget* active = QApplication::activeWindow();
    const bool ownsAlerts = active && active->isVisible() && active->windowType() != Qt::Popup &&
                            active->windowType() != Qt::ToolTip;
    // Without a fitting active window the dock's is used, and the pointer may be null.
    const QPointer<QWidget> owner = ownsAlerts ? active : parentWindow_.data();
    // An empty message is replaced by the title, so the box has a main text. Styles other than
    // Critical and Informational show as a warning.
    const std::unique_ptr<QMessageBox> owned(
        pn::plainMessageBox(request.style == AlertRequest::Style::Critical        ? QMessageBox::Critical
                            : request.style == AlertRequest::Style::Informational ? QMessageBox::Information
                                                                                  : QMessageBox::Warning,
                            request.title, request.message.isEmpty() ? request.title : request.message,
                            request.informativeText, owner.data()));
    QMessageBox& box = *owned;
    // Kept in the order of the request, because Qt may lay the buttons out differently on screen
    // and the answer is an index into the request's list.
    std::vector<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i)
        added.push_back(box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box.setDefaultButton(static_cast<QPushButton*>(added.front()));
    QCheckBox* suppression = nullptr;
    if (!request.suppressionText.isEmpty()) {
        // Made without a parent: setCheckBox gives it to the box, which is still alive when the
        // tick is read below.
        suppression = new QCheckBox(request.suppressionText);
        box.setCheckBox(suppression);
    }
    // Placed once shown, at the size its texts gave it: the dock's own alerts
    // (the first-launch notice) beside the dock, as its windows open, and
    // following it while a window manager settles it; others over their window.
    QTimer::singleShot(0, &box, [&box, over = owner, dock = parentWindow_] {
        if (over && over == dock)
            pn::placeBeside(&box, over.data());
        else
            pn::placeOver(&box, over.data());
        box.raise();
        box.activateWindow();
    });
    box.exec();
    AlertAnswer answer;
    // With "Retry" and "Cancel", a click on "Cancel" gives 1, and closing without a clicked button
    // gives 2 - 1 = 1 as well.
    for (int i = 0; i < int(added.size()); ++i)
        if (box.clickedButton() == added[size_t(i)]) answer.button = i;
    if (!box.clickedButton()) answer.button = int(added.size()) - 1;  // closed: the last (cancelling) choice
    answer.suppressed = suppression && suppression->isChecked();
    return answer;
}

// True means the first button. With no alternate button, closing the box also gives index 0 and so
// true.
bool QtShellAlerts::runModalAlert(const QString& title, const QString& message, const QString& defaultButton,
                                  const QString& alternateButton) {
    AlertRequest request{title, message, {}, {defaultButton}, {}, AlertRequest::Style::Warning};
    if (!alternateButton.isEmpty()) request.buttons << alternateButton;
    return runAlert(request).button == 0;
}

void QtShellAlerts::presentErrorAndTerminate(const Error& error) {
    // An error without a description is titled by domain and code: domain "modem" and code 7 give
    // "modem 7".
    const QString title = error.localizedDescription().isEmpty()
                              ? QStringLiteral("%1 %2").arg(error.domain).arg(error.code)
                              : error.localizedDescription();
    // Written before the box opens, so the error is on record while the user still reads it.
    report(QStringLiteral("fatal error %1 %2").arg(error.domain).arg(error.code), title,
           error.localizedRecoverySuggestion());
    if (canShow_()) {
        AlertRequest request{title, error.localizedRecoverySuggestion(), {}, {}, {}, AlertRequest::Style::Critical};
        runAlert(request);
    }
    // This method returns to its caller before the program ends. The exit is queued because
    // QCoreApplication::exit does nothing until the event loop runs, as during launch.
    QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
}

WarningPanelResult WarningPanelDialog::runPanel(const WarningPanelContent& content) {
    // A title given once stays for later panels that bring none.
    if (!content.title.isEmpty()) title_ = content.title;
    if (!QtShellAlerts::canShowAlerts()) {
        report(QStringLiteral("question answered OK (no display)"), title_, content.message);
        return {1, false};
    }
    QDialog panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setWindowTitle(title_);
    auto* layout = new QVBoxLayout(&panel);
    auto* label = pn::plainLabel(content.message);
    label->setObjectName(QStringLiteral("warningMessageLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* dontAsk = new QCheckBox(localize(QStringLiteral("window.alert.dont.ask.text.session")));
    dontAsk->setObjectName(QStringLiteral("dontAskAgainCheckbox"));
    dontAsk->setEnabled(content.dontAskEnabled);
    layout->addWidget(dontAsk);
    auto* buttons = new QDialogButtonBox;
    layout->addWidget(buttons);
    // Closing the panel without a button leaves 0, the same as Cancel.
    int answer = 0;
    // The tags are 1 for OK, 0 for Cancel and -1 for the alternate. ActionRole buttons neither
    // accept nor reject the dialog, so the click handler ends it itself.
    auto add = [&](const QString& title, int tag, const char* name) {
        QPushButton* button = buttons->addButton(title, QDialogButtonBox::ActionRole);
        button->setObjectName(QLatin1String(name));
        button->setDefault(tag == content.defaultTag);
        QObject::connect(button, &QPushButton::clicked, &panel, [&panel, &answer, tag] {
            answer = tag;
            panel.done(tag);
        });
    };
    add(content.okLabel.isEmpty() ? localize(QStringLiteral("OK")) : content.okLabel, 1, "okButton");
    add(content.cancelLabel.isEmpty() ? localize(QStringLiteral("button.label.cancel")) : content.cancelLabel, 0, "cancelButton");
    // An empty alternate label means no third button, whereas empty OK and Cancel labels fall back
    // to the localized texts.
    if (!content.alternateLabel.isEmpty()) add(content.alternateLabel, -1, "alternateButton");
    panel.exec();
    // The tick is reported whichever button was pressed.
    return {answer, dontAsk->isChecked()};
}
