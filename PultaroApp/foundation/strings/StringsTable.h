#pragma once
// One strings table in the ".strings" text form, UTF-8:
//
//   /* comment */  // comment
//   "key" = "value";
//
// one entry to a line, with the escapes \" \\ \n \t \r inside quotes. The parser never fails:
// entries it cannot read are skipped up to the end of their line and reported.

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace pn {

struct StringsTableProblem {
    int line = 0;  // 1-based; 0 for problems of the whole file
    QString message;
};

class StringsTable {
  public:
    // Tables are small; anything larger is refused rather than read.
    static constexpr qsizetype kMaximumFileSize = 4 * 1024 * 1024;
    // Reporting stops after this many problems.
    static constexpr qsizetype kMaximumProblems = 50;

    static StringsTable parse(QByteArrayView utf8);
    static StringsTable load(const QString& path);

    std::optional<QString> value(const QString& key) const;
    qsizetype size() const { return entries_.size(); }
    QList<QString> keys() const { return entries_.keys(); }
    const QList<StringsTableProblem>& problems() const { return problems_; }

  private:
    friend class StringsTableParser;
    QHash<QString, QString> entries_;
    QList<StringsTableProblem> problems_;
};

}  // namespace pn
