/*
 * Builds the SMS windows over a temporary store of sample messages and returns a named picture of
 * each scene. SampleMessages holds the store, the pipeline on virtual time and the address book;
 * fillSampleMessages writes the conversations, and the mailbox scenes read them back through the
 * real window. Each group of shots makes its own SampleMessages, so nothing carries over between
 * groups. Within a group the order counts: one window serves several pictures and changes between
 * them, and the mailbox window needs its scheduler run before a change shows.
 */
#include "tools/uishot/SmsWindowShots.h"

#include <QCoreApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/compose/ui/PNContactPickerWindowController.h"
#include "PultaroApp/sms/compose/ui/PNShortMessageEditorWindowController.h"
#include "PultaroApp/sms/mailbox/MailboxRows.h"
#include "PultaroApp/sms/mailbox/ui/SmsMailboxWindow.h"
#include "PultaroApp/sms/notices/SmsAlerts.h"
#include "PultaroApp/sms/pipeline/PipelineTestSupport.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageSchema.h"
#include "PultaroApp/sms/store/SmsStoreFixtures.h"
#include "PultaroApp/sms/ui/AssignContactPanel.h"
#include "PultaroApp/sms/ui/MessageLengthCounter.h"
#include "PultaroApp/sms/ui/PNAlert.h"
#include "PultaroApp/sms/ui/PNSMSChatController.h"
#include "PultaroApp/sms/ui/SmsPetitions.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/objectstore/Database.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"
#include "tools/uishot/SampleText.h"

namespace uishot {

namespace {

using namespace pn::sms;
using Shots = QList<std::pair<QString, QImage>>;

QString resources() { return QFile::decodeName(platform::resourcesFolder().c_str()); }

// A window with a panel of it below, on one picture.
QImage stacked(const QImage& top, const QImage& bottom, qreal scale) {
    // Image sizes are in device pixels, so the gap of 12 is scaled here: at scale 2 it takes 24
    // rows.
    QImage image(std::max(top.width(), bottom.width()), top.height() + bottom.height() + int(12 * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in logical units, which is why the second picture's offset
    // divides by scale: a top picture 800 pixels high at scale 2 puts the bottom one at 400 + 12 =
    // 412.
    image.setDevicePixelRatio(scale);
    // A new QImage has undefined pixels; the gap and the strip beside the narrower picture keep
    // this fill.
    image.fill(kBackground);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), top);
    painter.drawImage(QPointF(0, top.height() / scale + 12), bottom);
    painter.end();
    return image;
}

// Fixed days, so that no picture shows the day it was made.
QDateTime on(int day, int hour, int minute) {
    // UTC keeps the instant independent of the machine's time zone: on(12, 18, 40) is 12 November
    // 2026, 18:40 UTC.
    return QDateTime(QDate(2026, 11, day), QTime(hour, minute), QTimeZone::utc());
}

// Gives the conversation view a value-initialised answer to each alert and shows nothing, so a
// scene can't stop at a question.
class QuietAlerts final : public SmsAlerts {
  public:
    SmsAlertAnswer runAlert(const SmsAlert&) override { return {}; }
};

// The people of the scenes' address book, Mexican and Argentinian.
void fillAddressBook(platform::InMemoryAddressBook& book) {
    const auto add = [&book](const char* first, const char* last, const char* mobile, const char* email) {
        platform::Person person;
        person.firstName = QString::fromUtf8(first);
        person.lastName = QString::fromUtf8(last);
        person.phones.push_back({platform::kMobilePhoneLabel, QString::fromLatin1(mobile)});
        person.email = QString::fromLatin1(email);
        book.add(person);
    };
    add("Ana", "López Hernández", "+52 55 1234 5678", "ana.lopez@example.com");
    add("Carlos", "Garza", "+52 81 2345 6789", "cgarza@example.com");
    add("Martín", "Fernández", "+54 9 11 4567 8901", "martin.fernandez@example.com.ar");
    add("Lucía", "Ramírez", "+52 33 3456 7890", "");
    add("Sofía", "Benítez", "+54 9 351 234 5678", "sofi.benitez@example.com.ar");
}

// The messages of the scenes, on a store file (the dates of outgoing
// messages are set afterwards through a second connection) under the real
// pipeline on virtual time: nothing is sent.
class SampleMessages {
  public:
    // The members are built before this body runs, so names already points to the book that is
    // filled here.
    SampleMessages() { fillAddressBook(book); }

    void receive(const QString& number, const QString& text, const QDateTime& date, bool read) {
        // The plus is not one of the address digits and turns into the number type: +525512345678
        // is delivered as 525512345678, international, while 5587654321 stays as it is, national.
        const bool international = number.startsWith(u'+');
        receive(sms_store_test::deliver(international ? number.mid(1) : number, text,
                                        international ? kNumberTypeInternational : kNumberTypeNational),
                date, read);
    }
    // From a sender that gave a name.
    void receiveFromName(const QString& name, const QString& text, const QDateTime& date, bool read) {
        receive(sms_store_test::deliver(name, text, kNumberTypeAlphanumeric), date, read);
    }
    void send(const QString& number, const QString& text, MessageStatus status, const QDateTime& date) {
        const std::optional<PNShortMessage> message = bench.store().createOutgoingMessage(number, text, false);
        if (!message) return;
        // A new outgoing message counts as queued already, so just the other states are written.
        if (status != MessageStatus::Queued) bench.store().setStatus(message->id, status);
        redate(message->id, date);
    }
    void draft(const QString& number, const QString& text, const QDateTime& date) {
        const std::optional<PNShortMessage> message =
            bench.store().createDraftMessage({QVariantMap{{QStringLiteral("phone"), number}}}, text, false);
        if (message) redate(message->id, date);
    }

    // Members are built from top to bottom and destroyed in reverse: the folder must exist before
    // the bench opens its file in it, and dates_, declared last, closes its connection before the
    // bench and the folder go.
    QTemporaryDir folder;
    pipelinetest::PipelineBench bench{folder.filePath(ShortMessageStore::kFileName)};
    platform::InMemoryAddressBook book;
    // The pattern accepts ten digits, alone or after 52 or +52: 3334567890 and +525512345678
    // match, +5491145678901 does not.
    const PhoneDisplayNames names{&book, QStringLiteral("^(\\+?52)?[0-9]{10}$"), QStringLiteral("+52 %@")};

  private:
    void receive(DecodedPdu pdu, const QDateTime& date, bool read) {
        pdu.timeStamp = date;
        const std::optional<PNShortMessage> message = bench.store().insertReceived(pdu, QString());
        if (message && read) bench.store().setRead(message->id, true);
    }
    void redate(MessageId id, const QDateTime& date) {
        // Opened at the first date to set, when the store has already made its file, and reused
        // after that. If it can't be opened, the message keeps the date the store gave it and the
        // next call tries again.
        if (!dates_)
            dates_ = objectstore::Database::open(folder.filePath(ShortMessageStore::kFileName).toStdString()).database;
        if (!dates_) return;
        dates_->prepare("UPDATE message SET date = ? WHERE id = ?").bind(1, storedDate(date)).bind(2, id).step();
    }
    std::unique_ptr<objectstore::Database> dates_;
};

// Ana's conversation over two days with a queued answer, Carlos's long
// message, an unread one from a number nobody has, one from a sender that
// gave a name, and a message of each other state.
void fillSampleMessages(SampleMessages& sample) {
    // Messages are inserted by conversation, not by date: the one to Martín of 11 November comes
    // after several of the 13th.
    const QString ana = QStringLiteral("+525512345678");
    sample.receive(ana, sampleText("Are you still at the office?", "¿Sigues en la oficina?"), on(12, 18, 40), true);
    sample.send(ana, sampleText("Just leaving, I'll be there in 20 minutes.", "Ya voy saliendo, llego en 20 minutos."),
                MessageStatus::Sent, on(12, 18, 42));
    sample.receive(ana, sampleText("OK, I'll wait for you at the entrance.", "Va, te espero en la entrada."),
                   on(12, 18, 53), true);
    // mailboxShots finds this message and the one about Monterrey by their first words, in both
    // languages, so a new beginning must be changed there too.
    sample.receive(ana,
                   sampleText("Shall we meet on Saturday at 10 at the café in Coyoacán? Call me on 55 1234 5678.",
                              "¿Nos vemos el sábado a las 10 en el café de Coyoacán? Márcame al 55 1234 5678."),
                   on(13, 9, 15), true);
    sample.send(ana, sampleText("Yes! See you there.", "¡Sí! Ahí nos vemos."), MessageStatus::Queued, on(13, 9, 21));

    sample.receive(
        QStringLiteral("+528123456789"),
        sampleText("Hi! Here are the details of the trip to Monterrey: we leave on Friday 20 at 7:00 from the "
                   "Northern Bus Station, platform 12. Bring your ID and a jacket, it gets cold at night. The "
                   "hotel is Posada del Río, booking number MTY-48213; check-in from 15:00. Saturday we go up "
                   "the Cerro de la Silla (about 4 hours, bring water), and on Sunday we eat at Mercado Juárez "
                   "before coming back. The total is $2,450 per person; you can transfer it to account "
                   "0123 4567 8901 or pay me in cash. Questions: carlos.garza@example.com or "
                   "https://viajes.example.com/mty",
                   "¡Hola! Te paso los datos del viaje a Monterrey: salimos el viernes 20 a las 7:00 de la "
                   "Central del Norte, andén 12. Trae tu INE y una chamarra, que en la noche hace frío. El hotel "
                   "es Posada del Río, reservación MTY-48213; entrada desde las 15:00. El sábado subimos al Cerro "
                   "de la Silla (unas 4 horas, lleva agua) y el domingo comemos en el Mercado Juárez antes de "
                   "regresar. El total es de $2,450 por persona; me lo puedes transferir a la cuenta "
                   "0123 4567 8901 o dármelo en efectivo. Dudas: carlos.garza@example.com o "
                   "https://viajes.example.com/mty"),
        on(13, 8, 2), true);
    sample.receive(QStringLiteral("5587654321"),
                   sampleText("Your order #58213 is on its way. Track it at www.example.com/envios",
                              "Tu pedido #58213 va en camino. Síguelo en www.example.com/envios"),
                   on(13, 10, 34), false);
    sample.receiveFromName(QStringLiteral("MiBanco"),
                           sampleText("Your verification code is 482913. Do not share it with anyone.",
                                      "Tu código de verificación es 482913. No lo compartas con nadie."),
                           on(13, 7, 30), true);
    sample.send(QStringLiteral("+5491145678901"),
                sampleText("Martín, I'm sending you the papers for the flat in Palermo tomorrow.",
                           "Martín, mañana te mando los papeles del departamento de Palermo."),
                MessageStatus::Sent, on(11, 20, 5));
    // The number is without +52 here, though the address book has it, so showing the name depends
    // on matching the national form.
    sample.send(QStringLiteral("3334567890"), sampleText("Happy birthday, Lucía!", "¡Feliz cumpleaños, Lucía!"),
                MessageStatus::Failed, on(12, 0, 1));
    sample.draft(QStringLiteral("+5493512345678"),
                 sampleText("Sofi, about Sunday's barbecue: I'll bring", "Sofi, para el asado del domingo llevo"),
                 on(13, 9, 48));
}

// A null sample stands for a missing store: the store and the names are null, while bench still
// supplies the controller, defaults, notifications and scheduler. The values are matched by
// position, so their order must follow the Services struct.
SmsMailboxWindow::Services windowServices(SampleMessages* sample, pipelinetest::PipelineBench& bench) {
    return {sample != nullptr ? &sample->bench.store() : nullptr,
            &bench.controller(),
            sample != nullptr ? &sample->names : nullptr,
            bench.defaults,
            bench.center,
            bench.scheduler,
            localized,
            false,
            QStringLiteral("mx"),
            localized(QStringLiteral("window.sms.banner.title")),
            nullptr,
            {},
            {},
            {},
            {},
            resources()};
}

// Selects the table's row of the mailbox's message, found by its text.
void selectMessage(SmsMailboxWindow& window, ShortMessageStore& store, Mailbox mailbox, const QString& start) {
    auto* table = window.findChild<QTableView*>(QStringLiteral("messageListTableView"));
    // The position in this list is used as the table row, so the table must show the same mailbox
    // in the same order as the store returns it.
    const std::vector<MessageId> ids = store.idsWithStatus(mailboxRow(mailbox).statuses);
    for (std::size_t row = 0; row < ids.size(); ++row) {
        const std::optional<PNShortMessage> message = store.message(ids[row]);
        // The first match wins; with no match the selection stays as it was.
        if (!message || !message->text.startsWith(start)) continue;
        table->selectionModel()->select(
            QItemSelection(table->model()->index(int(row), 0),
                           table->model()->index(int(row), table->model()->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        return;
    }
}

// The mailbox window: the incoming mailbox (an unread message, the counts),
// the long message selected, the conversation tab; then over an empty store,
// and without a store.
Shots mailboxShots(qreal scale) {
    Shots shots;
    {
        // Declared before the window, so that the store and the address book outlive what reads
        // them.
        SampleMessages sample;
        fillSampleMessages(sample);
        QuietAlerts alerts;
        SmsMailboxWindow window(windowServices(&sample, sample.bench));
        auto* chat = new PNSMSChatController(PNSMSChatController::Services{
            sample.bench.store(), sample.bench.controller(), sample.bench.defaults, sample.bench.center, alerts,
            &sample.book, QStringLiteral("52"), resources(), localized});
        window.setConversationView(chat);
        window.show();

        // No mailbox is chosen first: the window is expected to open on the incoming one, whose
        // rows selectMessage counts.
        selectMessage(window, sample.bench.store(), Mailbox::Incoming,
                      sampleText("Shall we meet", "¿Nos vemos"));
        const auto shoot = [&](const char* name) {
            // The page follows the selection on the window's next turn.
            sample.bench.scheduler.runPending();
            shots.append({QString::fromLatin1(name), render(window, scale)});
        };
        shoot("window-incoming");
        selectMessage(window, sample.bench.store(), Mailbox::Incoming, sampleText("Hi! Here", "¡Hola! Te paso"));
        shoot("window-long-message");
        window.selectMailbox(Mailbox::Sent);
        shoot("window-sent");

        window.showConversationMode();
        const std::vector<PNSMSContact>& partners = chat->partners();
        // Partners are compared by the national number, so Ana's +525512345678 is looked for as
        // 5512345678; the row in partners is what selectPartner takes.
        for (std::size_t row = 0; row < partners.size(); ++row) {
            if (partners[row].normalizedPhone == QLatin1String("5512345678")) chat->selectPartner(int(row));
        }
        shoot("window-conversation");
        window.hide();
    }
    {
        // The address book has its people but the store gets no messages. The same bench then
        // serves the window without a store, so it must outlive both windows.
        SampleMessages empty;
        SmsMailboxWindow window(windowServices(&empty, empty.bench));
        shots.append({QStringLiteral("window-empty"), render(window, scale)});
        window.hide();

        SmsMailboxWindow missing(windowServices(nullptr, empty.bench));
        shots.append({QStringLiteral("window-no-store"), render(missing, scale)});
        missing.hide();
    }
    return shots;
}

// A text that fills the six parts a message may have, to the last character.
QString sixPartsOfText() {
    const QString sentence =
        sampleText("The meeting with the neighbours is on Thursday at 19:00 in the hall of building B. ",
                   "La junta de vecinos es el jueves a las 19:00 en el salón del edificio B. ");
    const PNPDUCodec codec;
    QString text;
    while (withinPartLimit(codec.sizeOfMessage(text + sentence, false))) text += sentence;
    // The sentence didn't fit whole, so this loop stops before its end, when its next character
    // would go over the limit. If six parts hold 918 characters, the English sentence of 83 goes
    // in 11 times, 913 in all, and five more characters, "The m", fill the rest.
    for (QChar c : sentence) {
        if (!withinPartLimit(codec.sizeOfMessage(text + c, false))) break;
        text += c;
    }
    return text;
}

// The compose window: empty, with one recipient and a line (then one whose
// letters go replaced), with six parts, and refusing a seventh (its alert
// below it).
Shots composeShots(qreal scale) {
    SampleMessages sample;
    QList<QImage> alerts;
    ComposeServices services{sample.bench.store(),
                             sample.bench.controller(),
                             sample.names,
                             &sample.book,
                             sample.bench.defaults,
                             sample.bench.center,
                             localized,
                             localized(QStringLiteral("window.sms.banner.title")),
                             [&alerts, scale](PNAlert& panel) {
                                 // Stands in for running the panel: it is drawn and answered with
                                 // the default code, so the editor goes on at once.
                                 alerts.append(render(panel, scale));
                                 panel.hide();
                                 return PNAlert::kDefaultCode;
                             }};
    // One picker serves all the editors, which get it by reference and so must not outlive it;
    // declared later, they are destroyed first.
    PNContactPickerWindowController picker(&sample.book, localized);
    const auto window = [&] {
        return std::make_unique<PNShortMessageEditorWindowController>(
            services, [&picker]() -> PNContactPickerWindowController& { return picker; });
    };
    Shots shots;
    const auto shoot = [&](PNShortMessageEditorWindowController& editor, const char* name) {
        shots.append({QString::fromLatin1(name), render(editor, scale)});
    };

    auto empty = window();
    shoot(*empty, "compose-empty");
    // The editors live until the function returns, so each is marked unmodified and hidden before
    // the next scene.
    empty->setWindowModified(false);
    empty->hide();

    auto one = window();
    one->addContactByPhone(QStringLiteral("+525512345678"));
    one->setMessageText(sampleText("I'm outside, come down whenever you're ready.",
                                   "Ya estoy afuera, baja cuando estés lista."));
    one->focusMessageField();
    shoot(*one, "compose-one-recipient");
    // Letters the GSM alphabet lacks: the counter says they go replaced.
    one->setMessageText(sampleText("Crème brûlée at noon?", "¿Está bien a mediodía?"));
    shoot(*one, "compose-letters-replaced");
    one->setWindowModified(false);
    one->hide();

    auto full = window();
    full->addContactByPhone(QStringLiteral("+525512345678"));
    // Adds a person from the book instead of a bare number, with the one phone fillAddressBook
    // gives him, so this window has two recipients.
    for (const platform::Person& person : sample.book.people()) {
        if (person.firstName == QStringLiteral("Martín"))
            full->addContacts({{person, {person.firstPhoneLabelled(platform::kMobilePhoneLabel)}}});
    }
    // Shown before it is filled, as a draft's window is: a field filled while
    // hidden is drawn offscreen with some lines still wrapped at its hidden
    // width (its layout itself is right once shown).
    full->show();
    full->setMessageText(sixPartsOfText());
    full->focusMessageField();
    shoot(*full, "compose-six-parts");
    // One character more would make a seventh part: refused, with its alert.
    auto* field = full->findChild<QPlainTextEdit*>(QStringLiteral("messageField"));
    // The field's own cursor is moved first, because textCursor() returns a copy placed where that
    // cursor stands. The character then goes into the document directly, as typing would, and not
    // through setMessageText.
    field->moveCursor(QTextCursor::End);
    field->textCursor().insertText(QStringLiteral("!"));
    // The callback above has filled alerts if the seventh part was refused; last() is the newest
    // picture, from this insertion. Without an alert the scene is left out.
    if (!alerts.isEmpty())
        shots.append({QStringLiteral("compose-refused"), stacked(render(*full, scale), alerts.last(), scale)});
    full->setWindowModified(false);
    full->hide();
    return shots;
}

// A number's petition menu and the panel that assigns it to a contact.
Shots petitionShots(qreal scale) {
    SampleMessages sample;
    platform::RecordingWorkspace workspace;
    QWidget owner;
    SmsPetitions petitions({workspace, sample.bench.center, &sample.book, nullptr, [] { return true; }, localized},
                           &owner);
    // This number belongs to none of the people in the book, so there is something to assign.
    const Petition number{PetitionKind::PhoneNumber, QStringLiteral("+525587654321")};
    Shots shots;
    if (std::unique_ptr<QMenu> menu = petitions.menuFor(number)) {
        // The menu is drawn without popup(), so it is given the size of its entries here.
        menu->adjustSize();
        shots.append({QStringLiteral("petition-menu-number"), render(*menu, scale)});
        menu->hide();
    }
    AssignContactPanel panel(sample.book, number, localized);
    shots.append({QStringLiteral("assign-panel"), render(panel, scale)});
    panel.hide();
    return shots;
}

}  // namespace

QList<std::pair<QString, QImage>> renderSmsWindowShots(qreal scale) {
    Shots shots = mailboxShots(scale);
    shots += composeShots(scale);
    shots += petitionShots(scale);
    return shots;
}

}  // namespace uishot
