#pragma once
// The named queries that regionalctl answers, each as printable text.

#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/regional/KVRegionalQueries.h"

namespace regionalctl {

struct RegionalCommand {
    QString name;
    QString arguments;  // how the arguments are written after "=", empty for none
    QString (*answer)(const KVRegionalQueries& queries, const QStringList& arguments);
    int argumentCount = 0;
};

const std::vector<RegionalCommand>& regionalCommands();

// Answers "name" or "name=arg1,arg2"; nullopt with `error` set when the query
// is unknown or its arguments do not fit.
std::optional<QString> answerQuery(const KVRegionalQueries& queries, const QString& query, QString& error);

}  // namespace regionalctl
