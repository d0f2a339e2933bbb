/*
 * Builds real compose windows for tests and feeds them keys, contacts and alert answers without a
 * user. The suite installs a shared theme once, and each test then starts with two people in its
 * book. Windows get their services from a pipeline bench plus the fixture's own book, names and
 * localizer. An alert they raise comes back to the fixture, which records it and returns the next
 * queued code, so a test queues its answers before the action that raises the panel.
 */
#pragma once
// The compose window's bench: the pipeline on virtual time over a real
// store, an address book in memory with the Mexican phone rules, texts that
// show their keys, and alert panels answered by the test (each panel shown
// is recorded with its texts).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <deque>
#include <memory>

#include "PultaroApp/sms/compose/ui/ComposeServices.h"
#include "PultaroApp/sms/compose/ui/PNContactPickerWindowController.h"
#include "PultaroApp/sms/compose/ui/PNShortMessageEditorWindowController.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace composetest {

// Leaves the id unset; the fixture keeps the one the book's add returns.
inline platform::Person person(const QString& first, const QString& last,
                               std::vector<platform::LabelledValue> phones) {
    platform::Person p;
    p.firstName = first;
    p.lastName = last;
    p.phones = std::move(phones);
    return p;
}
inline platform::LabelledValue mobile(const QString& number) { return {platform::kMobilePhoneLabel, number}; }
inline platform::LabelledValue home(const QString& number) { return {platform::kHomePhoneLabel, number}; }

// Types the text a key at a time (any character, not only ASCII).
inline void type(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, so a letter outside the basic plane, such as an emoji, arrives as two
    // key events.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Keys show as "[key]"; the formats the window fills keep their placeholders.
inline QString localize(const QString& key) {
    // The placeholders must survive for the window to fill them: 159 letters typed read "1 left, 1
    // part".
    if (key == QLatin1String("sms.new.character.counter.label")) return QStringLiteral("%@ left, %@ part");
    if (key == QLatin1String("sms.new.character.counter.label.plural"))
        return QStringLiteral("%@ left, %@ parts");
    if (key == QLatin1String("sms.error.too.many.messages.msg")) return QStringLiteral("[at most %@ parts]");
    return u'[' + key + u']';
}

// An alert panel as the user saw it.
struct ShownAlert {
    QString title;  // the heading in bold
    QString message;
    QStringList buttons;
    QString windowTitle;
};

class ComposeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "sms_compose_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
        pn::ThemeSettings settings;
        settings.zone = QStringLiteral("latam");
        settings.resourcesDirectory = QString::fromUtf8(PN_SOURCE_DIR "/operators/latam");
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
    }
    static void TearDownTestSuite() { pn::KVThemeManager::installShared(nullptr); }
    void SetUp() override {
        // The skip returns from SetUp at once, so the book stays empty and the test body does not
        // run.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
        // Ana's home number comes before her mobile and Luis has two mobiles, so tests can tell
        // picking by label from picking by position.
        ana = book.add(person("Ana", "Pérez", {home("5500000000"), mobile("+52 55 1234 5678")}));
        luis = book.add(person("Luis", "Manzano", {mobile("5598765432"), mobile("5511110000")}));
    }

    pn::sms::ComposeServices services() { return servicesOver(pipeline); }
    // The alert callback captures this fixture, so windows and factories made from these services
    // must not outlive it.
    pn::sms::ComposeServices servicesOver(pipelinetest::PipelineBench& bench) {
        return {bench.store(), bench.controller(), names,
                &book,         bench.defaults,     bench.center,
                &localize,     "Norvane",          [this](PNAlert& panel) { return answer(panel); }};
    }
    std::unique_ptr<pn::sms::PNShortMessageEditorWindowController> window(
        pn::sms::PNShortMessageEditorWindowController::Kind kind =
            pn::sms::PNShortMessageEditorWindowController::Kind::NewMessage) {
        return windowOver(pipeline, kind);
    }
    std::unique_ptr<pn::sms::PNShortMessageEditorWindowController> windowOver(
        pipelinetest::PipelineBench& bench,
        pn::sms::PNShortMessageEditorWindowController::Kind kind =
            pn::sms::PNShortMessageEditorWindowController::Kind::NewMessage) {
        // Every window made here is handed the same picker, by reference.
        auto made = std::make_unique<pn::sms::PNShortMessageEditorWindowController>(
            servicesOver(bench), [this]() -> pn::sms::PNContactPickerWindowController& { return picker; },
            kind);
        made->show();
        return made;
    }
    template <typename T>
    static T* part(const QWidget& window, const char* name) {
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value; a
        // missing part is reported and null still goes back to the caller.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    int answer(PNAlert& panel) {
        ShownAlert shown{{}, {}, {}, panel.windowTitle()};
        if (auto* heading = panel.findChild<QLabel*>("titleLabel")) shown.title = heading->text();
        if (auto* message = panel.findChild<QTextBrowser*>("messageLabel"))
            shown.message = message->toPlainText();
        for (const char* name : {"defaultButton", "secondButton", "thirdButton"}) {
            const auto* button = panel.findChild<QPushButton*>(QString::fromLatin1(name));
            // isHidden tells a button hidden on purpose, whereas isVisible would also be false
            // while the panel itself is not on screen.
            if (button != nullptr && !button->isHidden()) shown.buttons << button->text();
        }
        alerts.push_back(shown);
        // With no code queued the panel ends as if its default button were pressed.
        if (answers.empty()) return PNAlert::kDefaultCode;
        const int code = answers.front();
        answers.pop_front();
        return code;
    }

    pipelinetest::PipelineBench pipeline;
    // Declared before names and picker, which take its address: members are destroyed in reverse
    // order, so the book outlives both.
    platform::InMemoryAddressBook book;
    // The pattern takes ten digits with or without 52 or +52 in front: 5512345678 and 525512345678
    // match, *111# does not.
    const pn::sms::PhoneDisplayNames names{&book, QStringLiteral("^(\\+?52)?[0-9]{10}$"),
                                           QStringLiteral("+52 %@")};
    pn::sms::PNContactPickerWindowController picker{&book, &localize};
    QString ana;
    QString luis;
    // Grows through a whole test, so one that loops over cases clears it before counting again.
    std::vector<ShownAlert> alerts;
    std::deque<int> answers;  // the codes the next panels end with (then the default)
};

}  // namespace composetest
