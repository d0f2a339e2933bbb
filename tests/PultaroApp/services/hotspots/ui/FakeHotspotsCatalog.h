/*
 * Answers the finder's list and search requests from rows held in memory, so tests need no
 * database. The pop-up lists come from one shared helper that filters the rows, drops blanks and
 * repeats and sorts, while a search tests each row against its clauses and sorts only if asked.
 * Both compare text in a folded form without case or accents. City, zip code and search requests
 * are recorded before they are answered, so a test can act on the finder and then read what
 * reached the catalog.
 */
#pragma once
// A small hotspot catalog for the finder's tests: answers from a list of
// rows (stored order), ignoring case and accents as the database does, and
// keeps every search and narrowing it was asked for.

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "PultaroApp/services/hotspots/KVPNHotSpotsCatalog.h"

class FakeHotspotsCatalog final : public pn::hotspots::KVPNHotSpotsCatalog {
  public:
    using Row = pn::hotspots::HotspotRow;

    explicit FakeHotspotsCatalog(std::vector<Row> rows = {}) : rows_(std::move(rows)) {}

    // Changing the flag announces nothing; a test that ends a load must also post the notification
    // the finder listens for.
    bool isLoading() const override { return loading; }
    QStringList stateNames() const override { return distinct([](const Row& row) { return row.state; }, {}); }
    QStringList typeNames() const override { return distinct([](const Row& row) { return row.type; }, {}); }
    QStringList cityNames(const pn::hotspots::HotspotNarrowing& narrowing) const override {
        narrowings.push_back(narrowing);
        return distinct([](const Row& row) { return row.city; }, narrowing);
    }
    QStringList zipCodes(const pn::hotspots::HotspotNarrowing& narrowing) const override {
        narrowings.push_back(narrowing);
        return distinct([](const Row& row) { return row.zipcode; }, narrowing);
    }
    std::vector<Row> search(const pn::hotspots::HotspotQuery& query) const override {
        searches.push_back(query);
        std::vector<Row> found;
        for (const Row& row : rows_) {
            // The clauses add up: a row must pass each one that is set, and an unset one lets it
            // through.
            if (query.nameContains && !fold(row.name).contains(fold(*query.nameContains))) continue;
            if (query.nameLike && !matches(*query.nameLike, row.name)) continue;
            if (!equal(query.state, row.state) || !equal(query.city, row.city) || !equal(query.type, row.type) ||
                !equal(query.zipEquals, row.zipcode))
                continue;
            if (query.zipContains && !fold(row.zipcode).contains(fold(*query.zipContains))) continue;
            found.push_back(row);
        }
        // The stable sort keeps the stored order inside a city, so two rows of the same city come
        // out as they were given.
        if (query.sortByCity)
            std::stable_sort(found.begin(), found.end(),
                             [](const Row& a, const Row& b) { return fold(a.city) < fold(b.city); });
        return found;
    }

    bool loading = false;
    // Mutable because the catalog's methods are const and still have to record their argument.
    mutable std::vector<pn::hotspots::HotspotQuery> searches;
    mutable std::vector<pn::hotspots::HotspotNarrowing> narrowings;

  private:
    // Decomposition splits "é" into "e" and a combining accent, and dropping the accent leaves
    // "Café" as "cafe".
    static QString fold(const QString& text) {
        QString folded;
        for (const QChar c : text.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing) folded += c.toCaseFolded();
        return folded;
    }
    // "*" any run of characters, "?" any one; the rest literally.
    static bool matches(const QString& pattern, const QString& name) {
        // The pattern is folded like the name, so "Caf* Central" becomes "caf.* central", with any
        // other special character escaped. Anchoring makes it cover the whole name: "Central" does
        // not match "Café Central".
        QString expression;
        for (const QChar c : fold(pattern)) {
            if (c == u'*') expression += QStringLiteral(".*");
            else if (c == u'?') expression += u'.';
            else expression += QRegularExpression::escape(QString(c));
        }
        return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(fold(name)).hasMatch();
    }
    static bool equal(const std::optional<QString>& wanted, const QString& value) {
        return !wanted || fold(*wanted) == fold(value);
    }
    template <typename Field>
    QStringList distinct(Field field, const pn::hotspots::HotspotNarrowing& narrowing) const {
        QStringList names;
        for (const Row& row : rows_) {
            if (!equal(narrowing.state, row.state) || !equal(narrowing.type, row.type) ||
                !equal(narrowing.city, row.city))
                continue;
            const QString name = field(row);
            // Repeats are found by exact text, so two spellings that differ only in case or
            // accents both stay in the list.
            if (!name.isEmpty() && !names.contains(name)) names << name;
        }
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return fold(a) < fold(b); });
        return names;
    }

    std::vector<Row> rows_;
};
