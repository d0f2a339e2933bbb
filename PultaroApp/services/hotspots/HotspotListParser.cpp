/*
 * Turns the bytes of a hotspot list into states, cities and hotspots, and refuses the whole file
 * at the first limit it breaks. Cheap checks on the raw bytes come first, then the parse, then a
 * survey walk that checks the limits and gathers the country elements. Only after that does a
 * second walk, over the chosen country, fill the list through the collector. Both passes use the
 * same walk without recursion, and a stop flag ends either of them early.
 */
#include "PultaroApp/services/hotspots/HotspotListParser.h"

#include <QFile>
#include <cctype>
#include <cstring>
#include <map>
#include <pugixml.hpp>

#include "PultaroApp/regional/XmlDeclaredEncoding.h"
#include "PultaroApp/regional/XmlTree.h"
#include "platform/atomicfile/WholeFileRead.h"

namespace pn::hotspots {

namespace {

// Counted in bytes of the parser's UTF-8 text, not in characters: 4096 bytes pass, 4097 are
// refused.
constexpr std::size_t kMaximumTextBytes = 4096;

// The outcome is not set here: this relies on Unreadable being the default of HotspotListRead.
HotspotListRead unreadable(QString problem) {
    HotspotListRead read;
    read.problem = std::move(problem);
    return read;
}

// A null node is not an element, so it answers false and callers may pass a parent without testing
// it first.
bool named(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

QString text(pugi::xml_node element) { return pn::xmltree::stringValue(element).trimmed(); }

// A missing attribute reads as an empty string, just like an empty one; a caller that must tell
// them apart has to test the attribute itself.
QString attribute(pugi::xml_node element, const char* name) {
    return pn::xmltree::toQString(element.attribute(name).value()).trimmed();
}

// Visits `top` and every node below it in document order, with its depth
// below `top`, until `visit` answers false. No recursion: the depth is only
// bounded once this walk has checked it.
template <typename Visit>
void walk(pugi::xml_node top, Visit visit) {
    int depth = 0;
    pugi::xml_node node = top;
    while (node) {
        if (!visit(node, depth)) return;
        // Children come before siblings, so a parent is visited before everything below it. The
        // collector needs this order to settle names.
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling, lowering the depth with each step. If b holds c
        // and is followed by d, the walk leaves c at depth 2, climbs to b at depth 1 and goes on
        // to d, also at depth 1.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        // `top` may have siblings of its own, such as the next country; without this test the walk
        // would run on into them.
        if (node == top) return;
        node = node.next_sibling();
    }
}

bool tooLong(const char* text) { return std::strlen(text) > kMaximumTextBytes; }

// A hotspot's child whose text is read: every text below it, joined.
bool readAsText(pugi::xml_node node) {
    if (node.type() != pugi::node_element || !named(node.parent(), "hotspot")) return false;
    // These are the children whose text the collector copies. A further child read there has to be
    // named here too, or its joined length goes unchecked.
    for (const char* name : {"name", "address", "provider", "zipcode", "type"}) {
        if (named(node, name)) return true;
    }
    return false;
}

// Texts split by child elements can each pass the limit for one node and still be too long
// together: two pieces of 3000 bytes join to 6000. The walk ends as soon as the sum is over the
// limit.
bool joinedTextTooLong(pugi::xml_node element) {
    std::size_t bytes = 0;
    walk(element, [&](pugi::xml_node node, int) {
        if (pn::xmltree::isText(node)) bytes += std::strlen(node.value());
        return bytes <= kMaximumTextBytes;
    });
    return bytes > kMaximumTextBytes;
}

// What the one checking pass finds: a problem, or the nodes the list is read from.
struct Survey {
    QString problem;
    // These are handles into the document and can be used only while it lives.
    std::vector<pugi::xml_node> countries;
    pugi::xml_node dated;  // the first `hotspot-list` with a `date`
};

Survey survey(const pugi::xml_document& document, const std::atomic<bool>* stop) {
    Survey found;
    int hotspots = 0;
    // The tests form one chain, so a node reports only the first problem it meets, and the walk
    // ends after that node. The stop flag is read at each node.
    walk(document, [&](pugi::xml_node node, int depth) {
        if (stopRequested(stop)) {
            found.problem = QStringLiteral("the read was stopped");
        } else if (node.type() == pugi::node_doctype) {
            found.problem = QStringLiteral("the file declares a document type, which hotspot lists never do");
        } else if (depth > kMaximumListDepth) {
            // The document itself has depth 0 and the root element depth 1. A text counts as a
            // level of its own, so an element at depth 64 passes, but not a text inside it.
            found.problem = QStringLiteral("elements nest deeper than %1 levels").arg(kMaximumListDepth);
        } else if (tooLong(node.name()) || tooLong(node.value())) {
            found.problem = QStringLiteral("a text is longer than %1 bytes").arg(kMaximumTextBytes);
        } else if (readAsText(node) && joinedTextTooLong(node)) {
            found.problem = QStringLiteral("the text of a <%1> is longer than %2 bytes")
                                .arg(QLatin1String(node.name()))
                                .arg(kMaximumTextBytes);
        } else if (named(node, "hotspot") && ++hotspots > kMaximumListHotspots) {
            // The condition above does the counting, so moving it within the chain changes which
            // nodes are counted. The hotspot numbered 200000 still passes; the next one ends the
            // survey.
            found.problem = QStringLiteral("more than %1 hotspots in one file").arg(kMaximumListHotspots);
        }
        for (pugi::xml_attribute a : node.attributes()) {
            // The test for an empty problem keeps an attribute from replacing the problem already
            // found on its element.
            if (found.problem.isEmpty() && (tooLong(a.name()) || tooLong(a.value())))
                found.problem = QStringLiteral("an attribute is longer than %1 bytes").arg(kMaximumTextBytes);
        }
        if (named(node, "country")) found.countries.push_back(node);
        if (!found.dated && named(node, "hotspot-list") && node.attribute("date")) found.dated = node;
        return found.problem.isEmpty();
    });
    return found;
}

// The comparison is exact, case included. A null node stands for no match as well as for several,
// so a repeated country is never settled by picking one of them.
pugi::xml_node onlyCountry(const std::vector<pugi::xml_node>& countries, const QString& code) {
    pugi::xml_node only;
    int matches = 0;
    for (pugi::xml_node country : countries) {
        if (pn::xmltree::toQString(country.attribute("code").value()) == code) {
            only = country;
            ++matches;
        }
    }
    return matches == 1 ? only : pugi::xml_node();
}

// The nearest ancestor of `node` named `name`, below `top`.
pugi::xml_node nearest(pugi::xml_node node, pugi::xml_node top, const char* name) {
    // `top` is left out of the search. It should be an ancestor of `node`; otherwise the climb
    // goes on up to the document.
    for (pugi::xml_node up = node.parent(); up && up != top; up = up.parent()) {
        if (named(up, name)) return up;
    }
    return {};
}

// Repeated children are settled by position. The flags are needed because an empty text is a valid
// first value: an empty `zipcode` followed by one with "28001" leaves the zipcode empty. The name
// is not read here; addHotspot() sets it.
ListedHotspot readHotspot(pugi::xml_node element) {
    ListedHotspot hotspot;
    bool haveZip = false;
    bool haveType = false;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (named(child, "address")) {
            hotspot.address = text(child);
        } else if (named(child, "provider")) {
            hotspot.provider = text(child);
        } else if (named(child, "zipcode") && !haveZip) {
            hotspot.zipcode = text(child);
            haveZip = true;
        } else if (named(child, "type") && !haveType) {
            hotspot.type = text(child);
            haveType = true;
        }
    }
    return hotspot;
}

// The names of state or city elements; one without its own takes the name of
// the element of its kind before it. The first without a name has none.
class Names {
  public:
    // An element's name is fixed at the first call and remembered, so a later change of `last_`
    // does not rename it. First calls must come in document order: after "Madrid", an element
    // without the attribute becomes "Madrid" too. An attribute that is present but blank counts as
    // a name and is passed on as an empty one.
    std::optional<QString> of(pugi::xml_node element) {
        auto known = names_.find(element.internal_object());
        if (known != names_.end()) return known->second;
        if (element.attribute("name")) last_ = attribute(element, "name");
        names_.emplace(element.internal_object(), last_);
        return last_;
    }

  private:
    // The key is the parser's own pointer for the node, which identifies the element as long as
    // the document lives.
    std::map<const void*, std::optional<QString>> names_;
    std::optional<QString> last_;
};

// Collects the hotspots of the country, each in the city and state element
// nearest above it; a city counts in the nearest state above it.
class Collector {
  public:
    explicit Collector(HotspotList& list) : list_(list) {}

    // The walk reaches a state before its cities and a city before its hotspots. Each name that
    // addHotspot() asks for has therefore been settled, and a missing one noted, by the time it is
    // needed.
    void visit(pugi::xml_node node, pugi::xml_node country) {
        if (named(node, "state")) {
            if (!states_.of(node)) skip(QStringLiteral("a state without a name and its hotspots"), node);
        } else if (named(node, "city")) {
            const pugi::xml_node state = nearest(node, country, "state");
            if (state && !citiesOf(state).of(node))
                skip(QStringLiteral("a city without a name and its hotspots"), node);
        } else if (named(node, "hotspot")) {
            addHotspot(node, country);
        }
    }

  private:
    void skip(const QString& what, pugi::xml_node node) {
        // Every call counts, but from the 21st on no line is added, so a badly damaged file cannot
        // flood the log.
        if (++list_.skippedCount > kMaximumNamedSkips) return;
        list_.skipped << QStringLiteral("%1 (element at byte %2)").arg(what).arg(node.offset_debug());
    }

    void addHotspot(pugi::xml_node element, pugi::xml_node country) {
        const pugi::xml_node city = nearest(element, country, "city");
        // The state is searched from the city, not from the hotspot, so a state element lying
        // between the two is ignored.
        const pugi::xml_node state = city ? nearest(city, country, "state") : pugi::xml_node();
        if (!city || !state) return;  // outside any state or city: not listed
        const std::optional<QString> stateName = states_.of(state);
        const std::optional<QString> cityName = citiesOf(state).of(city);
        if (!stateName || !cityName) return;  // logged with its element
        // Only the first `name` child is looked at: if it is blank, the hotspot is left out even
        // when a second one has text.
        pugi::xml_node nameElement = element.child("name");
        const QString name = nameElement ? text(nameElement) : QString();
        if (name.isEmpty()) {
            skip(QStringLiteral("a hotspot without a name"), element);
            return;
        }
        ListedHotspot hotspot = readHotspot(element);
        hotspot.name = name;
        cityFor(city, state, *cityName, *stateName).hotspots.push_back(std::move(hotspot));
    }

    // States and cities are created by the first hotspot that needs them, so those without a
    // usable hotspot never enter the list. The returned reference holds only until the next city
    // is added to that state or the next state to the list; addHotspot() uses it at once.
    ListedCity& cityFor(pugi::xml_node city, pugi::xml_node state, const QString& cityName,
                        const QString& stateName) {
        // For a new state, emplace stores the size before the push, which is the index the state
        // then gets: with two states listed, the third gets 2. For a known state it changes
        // nothing. Indexes are kept because growing a vector can move its elements.
        auto [stateAt, newState] = stateIndex_.emplace(state.internal_object(), list_.states.size());
        if (newState) list_.states.push_back({stateName, {}});
        // Taken after the push above, which could have left an earlier reference dangling.
        ListedState& listed = list_.states[stateAt->second];
        // The index counts within the city's own state. One map for all states is enough, since a
        // city element always resolves to the same state.
        auto [cityAt, newCity] = cityIndex_.emplace(city.internal_object(), listed.cities.size());
        if (newCity) listed.cities.push_back({cityName, {}});
        return listed.cities[cityAt->second];
    }

    // A city without a name takes the name of the city before it in its state.
    Names& citiesOf(pugi::xml_node state) { return cities_[state.internal_object()]; }

    HotspotList& list_;
    Names states_;
    std::map<const void*, Names> cities_;
    std::map<const void*, std::size_t> stateIndex_;
    std::map<const void*, std::size_t> cityIndex_;
};

}  // namespace

int HotspotList::hotspotCount() const {
    int count = 0;
    for (const ListedState& state : states) {
        for (const ListedCity& city : state.cities) count += static_cast<int>(city.hotspots.size());
    }
    return count;
}

QString shownHotspotListDate(const QString& date) {
    const QStringList parts = date.split(u'-');
    if (parts.size() != 3) return date;
    auto twoDigits = [](const QString& part) { return part.size() == 1 ? QStringLiteral("0") + part : part; };
    // The parts are swapped without checking that they are numbers: "a-b-c" becomes "0c/0b/a".
    return QStringLiteral("%1/%2/%3").arg(twoDigits(parts[2]), twoDigits(parts[1]), parts[0]);
}

HotspotListRead parseHotspotList(const QByteArray& bytes, const QString& subzone, const std::atomic<bool>* stop) {
    // The parser would take a NUL for the end and ignore what follows it.
    if (bytes.contains('\0')) return unreadable(QStringLiteral("not an XML document: it holds a NUL byte"));
    // Closing tags count as well, so an element with a separate end tag takes two. The limit comes
    // to 20 times 200000, or 4000000.
    if (bytes.count('<') > kMaximumListTags)
        return unreadable(QStringLiteral("more than %1 tags in one file").arg(kMaximumListTags));
    const QByteArray declared = pn::xmltree::declaredEncoding(bytes);
    const std::optional<pugi::xml_encoding> encoding = pn::xmltree::parserEncoding(declared);
    if (!encoding) {
        return unreadable(QStringLiteral("the file declares the encoding \"%1\"; a list is UTF-8 or ISO-8859-1")
                              .arg(QString::fromLatin1(declared)));
    }
    pugi::xml_document document;
    // The document type is kept so that it can be refused: its entities are
    // never expanded.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), std::size_t(bytes.size()), pugi::parse_default | pugi::parse_doctype, *encoding);
    if (!result) {
        return unreadable(QStringLiteral("not an XML document: %1 at byte %2")
                              .arg(QLatin1String(result.description()))
                              .arg(result.offset));
    }
    // The whole document has to pass before anything is copied from it, so a refused file never
    // yields part of its hotspots.
    const Survey found = survey(document, stop);
    if (!found.problem.isEmpty()) return unreadable(found.problem);

    HotspotListRead read;
    // Several matches in lower case give a null node just as none do, and the upper-case code is
    // then tried. The codes in the file are not folded, so "Es" matches neither.
    pugi::xml_node country = onlyCountry(found.countries, subzone.toLower());
    if (!country) country = onlyCountry(found.countries, subzone.toUpper());
    if (!country) {
        read.outcome = HotspotListRead::Outcome::WrongCountry;
        read.problem = QStringLiteral("the list has not exactly one country \"%1\"").arg(subzone);
        return read;
    }
    read.outcome = HotspotListRead::Outcome::Read;
    // The presence of the attribute decides, not its text: an empty date gives a shown date that
    // is set but empty.
    if (found.dated) {
        read.list.date = pn::xmltree::toQString(found.dated.attribute("date").value());
        read.list.shownDate = shownHotspotListDate(read.list.date);
    }
    Collector collector(read.list);
    walk(country, [&](pugi::xml_node node, int) {
        collector.visit(node, country);
        return !stopRequested(stop);
    });
    // The walk does not tell why it ended, so the flag is read again. A fresh result is returned,
    // which drops the half-filled list.
    if (stopRequested(stop)) return unreadable(QStringLiteral("the read was stopped"));
    return read;
}

HotspotListRead readHotspotList(const QString& path, const QString& subzone, const std::atomic<bool>* stop) {
    // The size is checked before anything is parsed; a FIFO or a device in
    // the file's place is refused at once, never waited on.
    constexpr auto kLimit = static_cast<std::size_t>(kMaximumListFileSize);
    const atomicfile::RegularFileRead file = atomicfile::readRegularFile(QFile::encodeName(path).toStdString(), kLimit);
    if (file.error != 0) {
        const QString why = QString::fromStdString(atomicfile::readErrorText(file.error, kLimit));
        return unreadable(QStringLiteral("cannot read %1: %2").arg(path, why));
    }
    // The byte array only borrows the file's text without copying it, so `file` must stay alive
    // until the parse has returned.
    HotspotListRead read = parseHotspotList(QByteArray::fromRawData(file.text.data(), qsizetype(file.text.size())),
                                            subzone, stop);
    // Only a refused file gets its path put in front; the message for a wrong country goes out as
    // it is.
    if (read.outcome == HotspotListRead::Outcome::Unreadable) read.problem = path + QStringLiteral(": ") + read.problem;
    return read;
}

}  // namespace pn::hotspots
