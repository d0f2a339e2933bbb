// regionalctl: loads a regional document and answers named queries, for
// people who write regional documents and for tests.
//
//   regionalctl [--zone Z] [--subzone S] DOCUMENT [QUERY[=ARG,...]]...
//   regionalctl --list
//
// Without queries every query without arguments is answered. Exit status: 0,
// 1 for a missing or unreadable document, 2 for an invalid one, 64 for a
// usage error.

#include <QString>
#include <cstdio>
#include <cstring>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "RegionalCommands.h"

namespace {

constexpr int kUsage = 64;

void print(const QString& text) { std::fputs(text.toUtf8().append('\n').constData(), stdout); }

int usage() {
    std::fputs(
        "usage: regionalctl [--zone Z] [--subzone S] DOCUMENT [QUERY[=ARG,...]]...\n"
        "       regionalctl --list\n",
        stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QString zone = QStringLiteral("latam");
    QString subZone;
    QString path;
    QStringList queries;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == "--list") {
            for (const regionalctl::RegionalCommand& command : regionalctl::regionalCommands()) {
                print(command.arguments.isEmpty() ? command.name : command.name + '=' + command.arguments);
            }
            return 0;
        }
        if ((argument == "--zone" || argument == "--subzone") && i + 1 < argc) {
            (argument == "--zone" ? zone : subZone) = QString::fromLocal8Bit(argv[++i]);
        } else if (argument.startsWith("--")) {
            return usage();
        } else if (path.isEmpty()) {
            path = argument;
        } else {
            queries.append(argument);
        }
    }
    if (path.isEmpty()) return usage();

    pn::RegionalDocumentLoad load = pn::loadRegionalDocument(path);
    if (load.status != pn::RegionalDocumentLoad::Status::Loaded) {
        std::fprintf(stderr, "regionalctl: %s\n", qPrintable(load.detail));
        return load.status == pn::RegionalDocumentLoad::Status::Missing ? 1 : 2;
    }
    RegionalDocumentQueries answers(load.document, zone, subZone);

    if (queries.isEmpty()) {
        for (const regionalctl::RegionalCommand& command : regionalctl::regionalCommands()) {
            if (command.argumentCount == 0) print(command.name + ": " + command.answer(answers, {}));
        }
        return 0;
    }
    for (const QString& query : queries) {
        QString error;
        std::optional<QString> answer = regionalctl::answerQuery(answers, query, error);
        if (!answer) {
            std::fprintf(stderr, "regionalctl: %s\n", qPrintable(error));
            return kUsage;
        }
        print(query + ": " + *answer);
    }
    return 0;
}
