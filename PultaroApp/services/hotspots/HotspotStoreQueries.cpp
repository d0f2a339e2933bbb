#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"

#include <algorithm>
#include <unordered_map>

#include "PultaroApp/services/hotspots/HotspotSearchText.h"
#include "logcore/LCLogMacros.h"

using objectstore::Database;
using objectstore::Statement;

namespace pn::hotspotstore {

namespace {

using pn::hotspots::foldForSearch;
using pn::hotspots::likePattern;

// Clauses joined by "AND", each with the one value it binds. Places and types
// are matched through their own tables' ids, so the hotspots' indexes serve.
class Clauses {
  public:
    void add(const std::string& clause, const QString& value) {
        sql_ += (sql_.empty() ? " WHERE " : " AND ") + clause;
        values_.push_back(value.toStdString());
    }
    // False when the pattern is "%" alone (typed "*"s), which every row
    // matches: no clause then.
    bool addLike(const char* column, const QString& pattern) {
        if (!pattern.isEmpty() &&
            std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c == u'%'; }))
            return false;
        add(std::string(column) + " LIKE ? ESCAPE '\\'", pattern);
        return true;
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

// A small table's rows (the cities, the types) by id, read once per search
// rather than joined to every row: each name is made once and shared. Rows
// in city order repeat a city many times over, so the row found last is
// looked at first.
template <typename Value>
class RowsById {
  public:
    // `select` answers the id, then the columns `read` makes a value of.
    RowsById(Database& db, const char* select, Value (*read)(const Statement&)) {
        Statement st = db.prepare(select);
        while (st.step() == Statement::Step::Row) rows_.emplace(st.integer(0), read(st));
    }
    // The row whose id `column` holds; null for NULL (read as 0, which no
    // row has) or an unknown id.
    const Value* find(const Statement& st, int column) {
        const std::int64_t id = st.integer(column);
        if (!last_ || last_->first != id) {
            const auto known = rows_.find(id);
            if (known == rows_.end()) return nullptr;
            last_ = &*known;
        }
        return &last_->second;
    }

  private:
    std::unordered_map<std::int64_t, Value> rows_;
    const std::pair<const std::int64_t, Value>* last_ = nullptr;
};

// A hotspot's city and state: a city's hotspots are written with its state.
struct Place {
    QString city;
    QString state;
};

// A text column with few distinct values (providers, zip codes), often the
// same from row to row: each value is made once per search and shared by the
// rows that hold it.
class SharedTexts {
  public:
    QString operator()(const Statement& st, int column) {
        const std::string_view bytes = st.textView(column);
        if (!bytes.data()) return QString();  // NULL
        if (!last_ || last_->first != bytes) {
            auto known = texts_.find(bytes);
            if (known == texts_.end())
                known =
                    texts_
                        .emplace(std::string(bytes), QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
                        .first;
            last_ = &*known;
        }
        return last_->second;
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
    const std::pair<const std::string, QString>* last_ = nullptr;  // the row before's, looked at first
};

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
    bool namePattern = false;
    if (query.nameContains)
        namePattern |= clauses.addLike("h.folded", u'%' + likePattern(*query.nameContains) + u'%');
    if (query.nameLike) namePattern |= clauses.addLike("h.folded", likePattern(*query.nameLike));
    clauses.addHotspotPlace("h.", {query.state, query.type, query.city});
    if (query.zipContains) clauses.addLike("h.zipFolded", u'%' + likePattern(*query.zipContains) + u'%');
    if (query.zipEquals) clauses.add("h.zipFolded = ?", foldForSearch(*query.zipEquals));
    // A hotspot's id is its place in the city order (see KVPNHotSpotsStore.cpp).
    // A name pattern is tried on every row and keeps few: those are sorted
    // ("+" keeps the index out) rather than every row visited in list order.
    const char* order = query.sortByCity ? " ORDER BY h.id"
                        : namePattern    ? " ORDER BY +h.listed"
                                         : " ORDER BY h.listed";
    Statement st = clauses.prepare(
        db, "SELECT h.name, h.street, h.provider, h.zipcode, h.city, h.type FROM Hotspot h", order);

    RowsById<Place> places(db, "SELECT c.id, c.name, s.name FROM City c JOIN State s ON s.id = c.state",
                           [](const Statement& row) { return Place{text(row, 1), text(row, 2)}; });
    RowsById<QString> types(db, "SELECT id, name FROM HotspotType",
                            [](const Statement& row) { return text(row, 1); });
    SharedTexts providers;
    SharedTexts zipcodes;
    std::vector<pn::hotspots::HotspotRow> rows;
    // The whole list is known in size: its rows are made in place.
    if (query.isEmpty()) rows.reserve(std::size_t(hotspotCount(db)));
    Statement::Step step;
    while ((step = st.step()) == Statement::Step::Row) {
        const Place* place = places.find(st, 4);
        const QString* type = types.find(st, 5);
        rows.push_back({text(st, 0), text(st, 1), providers(st, 2), zipcodes(st, 3),
                        place ? place->city : QString(), place ? place->state : QString(),
                        type ? *type : QString()});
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
