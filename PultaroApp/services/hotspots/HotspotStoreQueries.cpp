#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"

#include <unordered_map>

#include "PultaroApp/services/hotspots/HotspotSearchText.h"
#include "logcore/LCLogMacros.h"

using objectstore::Database;
using objectstore::Statement;

namespace pn::hotspotstore {

namespace {

using pn::hotspots::foldForSearch;
using pn::hotspots::likePattern;

// The rows a search answers: each hotspot with its city. The few states and
// types are named from tables read once per search, not joined to every row.
constexpr const char* kJoined = " FROM Hotspot h JOIN City c ON c.id = h.city";

// Clauses joined by "AND", each with the one value it binds. Places and types
// are matched through their own tables' ids, so the hotspots' indexes serve.
class Clauses {
  public:
    void add(const std::string& clause, const QString& value) {
        sql_ += (sql_.empty() ? " WHERE " : " AND ") + clause;
        values_.push_back(value.toStdString());
    }
    void addLike(const char* column, const QString& pattern) {
        add(std::string(column) + " LIKE ? ESCAPE '\\'", pattern);
    }
    // `column` holds the id of a row of `table` whose folded name is `name`'s.
    void addNamed(const char* column, const char* table, const std::optional<QString>& name) {
        if (name) add(std::string(column) + " IN (SELECT id FROM " + table + " WHERE folded = ?)", foldForSearch(*name));
    }
    void addHotspotPlace(const char* prefix, const pn::hotspots::HotspotNarrowing& narrowing) {
        const std::string p(prefix);
        addNamed((p + "state").c_str(), "State", narrowing.state);
        addNamed((p + "type").c_str(), "HotspotType", narrowing.type);
        addNamed((p + "city").c_str(), "City", narrowing.city);
    }
    void addNonEmpty(const char* clause) { sql_ += (sql_.empty() ? " WHERE " : " AND ") + std::string(clause); }
    Statement prepare(Database& db, const std::string& select, const std::string& rest) const {
        Statement st = db.prepare(select + sql_ + rest);
        for (std::size_t i = 0; i < values_.size(); ++i) st.bind(int(i + 1), values_[i]);
        return st;
    }

  private:
    std::string sql_;
    std::vector<std::string> values_;
};

// Decoded straight from the row: a whole-list search makes tens of thousands.
QString text(const Statement& st, int index) {
    const std::string_view text = st.textView(index);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Every row's name of a small table (the states, the types), by id.
std::unordered_map<std::int64_t, QString> namesById(Database& db, const char* table) {
    std::unordered_map<std::int64_t, QString> names;
    Statement st = db.prepare(std::string("SELECT id, name FROM ") + table);
    while (st.step() == Statement::Step::Row) names.emplace(st.integer(0), text(st, 1));
    return names;
}

QStringList firstColumn(Statement st) {
    QStringList names;
    Statement::Step step;
    while ((step = st.step()) == Statement::Step::Row) names << text(st, 0);
    if (step == Statement::Step::Error) {
        LC_LOG_ERROR("The hotspot store cannot be read: %s", st.error().c_str());
        return {};
    }
    return names;
}

}  // namespace

QStringList stateNames(Database& db) {
    return firstColumn(db.prepare("SELECT name FROM State GROUP BY name ORDER BY MIN(folded), name"));
}

QStringList typeNames(Database& db) {
    return firstColumn(db.prepare("SELECT name FROM HotspotType GROUP BY name ORDER BY MIN(folded), name"));
}

QStringList cityNames(Database& db, const pn::hotspots::HotspotNarrowing& narrowing) {
    Clauses clauses;
    clauses.addNamed("c.state", "State", narrowing.state);
    if (narrowing.type) {
        clauses.add("c.id IN (SELECT h.city FROM Hotspot h WHERE h.type IN"
                    " (SELECT id FROM HotspotType WHERE folded = ?))",
                    foldForSearch(*narrowing.type));
    }
    if (narrowing.city) clauses.add("c.folded = ?", foldForSearch(*narrowing.city));
    return firstColumn(
        clauses.prepare(db, "SELECT c.name FROM City c", " GROUP BY c.name ORDER BY MIN(c.folded), c.name"));
}

QStringList zipCodes(Database& db, const pn::hotspots::HotspotNarrowing& narrowing) {
    Clauses clauses;
    clauses.addHotspotPlace("h.", narrowing);
    clauses.addNonEmpty("h.zipcode <> ''");
    return firstColumn(clauses.prepare(db, "SELECT h.zipcode FROM Hotspot h",
                                       " GROUP BY h.zipcode ORDER BY MIN(h.zipFolded), h.zipcode"));
}

std::vector<pn::hotspots::HotspotRow> search(Database& db, const pn::hotspots::HotspotQuery& query) {
    Clauses clauses;
    if (query.nameContains) clauses.addLike("h.folded", u'%' + likePattern(*query.nameContains) + u'%');
    if (query.nameLike) clauses.addLike("h.folded", likePattern(*query.nameLike));
    clauses.addHotspotPlace("h.", {query.state, query.type, query.city});
    if (query.zipContains) clauses.addLike("h.zipFolded", u'%' + likePattern(*query.zipContains) + u'%');
    if (query.zipEquals) clauses.add("h.zipFolded = ?", foldForSearch(*query.zipEquals));
    const char* order = query.sortByCity ? " ORDER BY c.folded, c.name, c.id, h.id" : " ORDER BY h.id";
    Statement st = clauses.prepare(
        db, std::string("SELECT h.name, h.street, h.provider, h.zipcode, c.id, c.name, h.state, h.type") + kJoined,
        order);

    // Place and type names repeat from row to row: each is made once and shared.
    const std::unordered_map<std::int64_t, QString> states = namesById(db, "State");
    const std::unordered_map<std::int64_t, QString> types = namesById(db, "HotspotType");
    std::unordered_map<std::int64_t, QString> cities;
    auto city = [&] {
        auto [known, added] = cities.try_emplace(st.integer(4));
        if (added) known->second = text(st, 5);
        return known->second;
    };
    auto named = [&](const std::unordered_map<std::int64_t, QString>& names, int column) {
        if (st.isNull(column)) return QString();
        const auto known = names.find(st.integer(column));
        return known == names.end() ? QString() : known->second;
    };
    std::vector<pn::hotspots::HotspotRow> rows;
    Statement::Step step;
    while ((step = st.step()) == Statement::Step::Row) {
        rows.push_back({text(st, 0), text(st, 1), text(st, 2), text(st, 3), city(), named(states, 6),
                        named(types, 7)});
    }
    if (step == Statement::Step::Error) {
        LC_LOG_ERROR("The hotspot store cannot be searched: %s", st.error().c_str());
        return {};
    }
    return rows;
}

int hotspotCount(Database& db) {
    Statement count = db.prepare("SELECT COUNT(*) FROM Hotspot");
    return count.step() == Statement::Step::Row ? static_cast<int>(count.integer(0)) : 0;
}

}  // namespace pn::hotspotstore
