// HTML from outside as plain text: markup, comments, scripts and style sheets
// gone, character references decoded, blocks on lines of their own; and
// nothing read quadratically.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "PultaroApp/foundation/strings/HtmlPlainText.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"

namespace {

TEST(HtmlPlainText, ShowsWhatAReaderSees) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"a <b>bold</b> word", "a bold word"},
        {"I &hearts; caf&eacute; &amp; t&Eacute;", "I \u2665 caf\u00e9 & t\u00c9"},
        {"&#233;&#xE9;&#XE9; &#x2014; &#8364;", "\u00e9\u00e9\u00e9 \u2014 \u20ac"},
        // As HTML reads numbers: C1 codes as windows-1252, nothing as U+FFFD.
        {"&#150; &#0; &#xD800; &#x110000;", "\u2013 \uFFFD \uFFFD \uFFFD"},
        {"&nbsp;a&nbsp;&nbsp;b", "a b"},
        // Names HTML does not know, or without their ";", stay as written.
        {"&bogus; &amp &lt3 AT&T &", "&bogus; &amp &lt3 AT&T &"},
        {"&ampamp; &#; &#x;", "&ampamp; &#; &#x;"},
        {"<style>p { color: red }</style>Text", "Text"},
        {"<STYLE type=\"text/css\">b{}</Style >Text", "Text"},
        {"<script>if (a < b) document.write('<p>x</p>')</script>After", "After"},
        {"<title>Page</title>Body", "Body"},
        {"before<!-- a <b>comment</b> -->after", "beforeafter"},
        {"a<!-->b<!--->c", "abc"},
        {"<!DOCTYPE html><?xml version=\"1.0\"?>x", "x"},
        {"<a href=\"x\" title=\"1 > 0\">link</a> text", "link text"},
        {"<a title='it\"s > that'>y</a>", "y"},
        {"<img src=\"http://tracker.example/p.gif\" alt=\"a > b\">caption", "caption"},
        {"<p>one</p><p>two<br>three</p><ul><li>four</li></ul>", "one\ntwo\nthree\nfour"},
        {"<table><tr><td>a</td><td>b</td></tr></table>", "a b"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"x </> y </ not a tag> z", "x y z"},
        {"  lots \n of \t space  ", "lots of space"},
        {"<p>unclosed", "unclosed"},
        {"<a href=\"unclosed", ""},
        {"<script>never ends", ""},
        {"<!-- never ends", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::htmlToPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

TEST(HtmlPlainText, ALineJoinsTheBlocks) {
    EXPECT_EQ(pn::htmlToPlainLine(u"<h1>News</h1><p>of <i>today</i></p>"), QStringLiteral("News of today"));
}

// Each of these would take hours read quadratically; the bound leaves room
// for a sanitizer build on a loaded machine.
TEST(HtmlPlainText, HostileTextsReadInLinearTime) {
    const QString inputs[] = {
        QString(1 << 20, u'&'),
        QStringLiteral("<a x=\"").repeated(1 << 17),
        QStringLiteral("<script>").repeated(1 << 17),
        QStringLiteral("<!--").repeated(1 << 18),
        QStringLiteral("&#").repeated(1 << 19),
        QStringLiteral("</").repeated(1 << 19),
    };
    for (const QString& html : inputs) {
        QElapsedTimer timer;
        timer.start();
        pn::htmlToPlainText(html);
        EXPECT_LT(timer.elapsed(), 20000) << html.left(10).toStdString();
    }
}

}  // namespace
