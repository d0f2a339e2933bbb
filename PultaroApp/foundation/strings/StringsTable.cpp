/*
 * Turns the bytes of a strings table into a hash of keys and values and a list of problems. load
 * reads a file up to the size limit and hands its bytes to parse, which decodes them and lets
 * StringsTableParser walk the text once, writing straight into the table. Failures leave a table
 * that is empty or lacks the bad entries, so a caller learns of them from problems() and not from
 * the return value.
 */
#include "PultaroApp/foundation/strings/StringsTable.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace pn {

namespace {

// The character a backslash escape of the tables stands for; nothing for an
// escape they do not know.
std::optional<char16_t> unescaped(char16_t escape) {
    switch (escape) {
        case u'"':
        case u'\\':
            return escape;
        case u'n':
            return u'\n';
        case u't':
            return u'\t';
        case u'r':
            return u'\r';
        default:
            return std::nullopt;
    }
}

}  // namespace

// Walks the text from pos_, keeping line_ in step for the reports. It holds a view and a reference
// only, so the text and the table must outlive it, as the locals of parse do.
class StringsTableParser {
  public:
    StringsTableParser(QStringView text, StringsTable& table) : text_(text), table_(table) {}

    void run() {
        while (true) {
            skipBlanksAndComments();
            if (atEnd()) return;
            // A refused entry starts with a character that is not blank, so dropping the rest of
            // its line moves forward and the loop ends. The line feed itself is left for
            // skipBlanksAndComments to count.
            if (!readEntry()) skipRestOfLine();
        }
    }

    void report(int line, const QString& message) {
        if (table_.problems_.size() < StringsTable::kMaximumProblems)
            table_.problems_.append({line, message});
    }

  private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Past the end this gives a null character, so looking ahead needs no bounds test at the call.
    QChar peek(qsizetype ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : QChar();
    }
    // The one place that counts lines. Code that moves pos_ directly does so only over characters
    // it knows are not line feeds, and must go on doing so or the reported lines drift.
    void advance() {
        if (text_[pos_] == u'\n') ++line_;
        ++pos_;
    }

    void skipBlanksAndComments() {
        while (!atEnd()) {
            if (peek().isSpace()) {
                advance();
            } else if (peek() == u'/' && peek(1) == u'*') {
                // The opening line is remembered because an unterminated comment runs to the end
                // of the text, where line_ would name the wrong place.
                const int start = line_;
                pos_ += 2;
                while (!atEnd() && !(peek() == u'*' && peek(1) == u'/')) advance();
                if (atEnd()) {
                    report(start, QStringLiteral("unterminated comment"));
                    return;
                }
                pos_ += 2;
            } else if (peek() == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n') advance();
            } else {
                return;
            }
        }
    }

    // Blanks only: comments between the parts of an entry are not expected.
    void skipBlanksOnLine() {
        while (!atEnd() && peek().isSpace() && peek() != u'\n') advance();
    }

    void skipRestOfLine() {
        while (!atEnd() && peek() != u'\n') advance();
    }

    bool expect(QChar c, const char* what) {
        skipBlanksOnLine();
        if (peek() == c) {
            ++pos_;
            return true;
        }
        report(line_, QStringLiteral("expected %1").arg(QLatin1String(what)));
        return false;
    }

    std::optional<QString> readQuoted(const char* what) {
        skipBlanksOnLine();
        if (peek() != u'"') {
            report(line_, QStringLiteral("expected a quoted %1").arg(QLatin1String(what)));
            return std::nullopt;
        }
        ++pos_;
        QString out;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'"') {
                ++pos_;
                return out;
            }
            // A bare line feed ends the quoted text as unterminated and is not consumed, so a
            // missing quote does not swallow the lines after it.
            if (c == u'\n') break;
            ++pos_;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // A backslash last on its line has nothing to escape; stopping before the line feed
            // keeps the line count right.
            if (atEnd() || peek() == u'\n') break;
            const QChar e = peek();
            ++pos_;
            // An unknown escape does not cost the entry: "\q" stays as its two characters.
            if (const std::optional<char16_t> plain = unescaped(e.unicode())) {
                out.append(QChar(*plain));
            } else {
                report(line_, QStringLiteral("unknown escape \\%1 kept as written").arg(e));
                out.append(u'\\');
                out.append(e);
            }
        }
        report(line_, QStringLiteral("unterminated %1").arg(QLatin1String(what)));
        return std::nullopt;
    }

    bool readEntry() {
        const std::optional<QString> key = readQuoted("key");
        if (!key || !expect(u'=', "\"=\" after the key")) return false;
        const std::optional<QString> value = readQuoted("value");
        if (!value || !expect(u';', "\";\" after the value")) return false;
        // Reached only after the semicolon, so a half-read entry stores nothing. With a repeated
        // key the later value replaces the earlier one.
        table_.entries_.insert(*key, *value);
        return true;
    }

    QStringView text_;
    StringsTable& table_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

StringsTable StringsTable::parse(QByteArrayView utf8) {
    // The UTF-8 byte order mark is no part of the first entry.
    if (utf8.startsWith("\xEF\xBB\xBF")) utf8 = utf8.sliced(3);
    StringsTable table;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a proxy, and the decoding happens on conversion to QString. With auto here,
    // hasError() below would be asked before any byte was decoded.
    const QString text = decoder.decode(utf8);
    StringsTableParser parser(text, table);
    if (decoder.hasError()) parser.report(0, QStringLiteral("not valid UTF-8; bad bytes replaced"));
    parser.run();
    return table;
}

StringsTable StringsTable::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        StringsTable table;
        table.problems_.append({0, QStringLiteral("cannot open: %1").arg(file.errorString())});
        return table;
    }
    // One byte more than the limit is asked for, which tells a file of exactly the limit, still
    // accepted, from a larger one without reading the larger one whole.
    const QByteArray bytes = file.read(kMaximumFileSize + 1);
    if (bytes.size() > kMaximumFileSize) {
        StringsTable table;
        table.problems_.append({0, QStringLiteral("larger than %1 bytes; not read").arg(kMaximumFileSize)});
        return table;
    }
    return parse(bytes);
}

// Keeps a key with an empty value apart from a missing key, which gives nullopt.
std::optional<QString> StringsTable::value(const QString& key) const {
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace pn
