#pragma once
// HTML from outside (a feed's titles and descriptions) as the plain text a
// reader sees: the markup, comments, scripts and style sheets gone, HTML's
// character references decoded, a line break where a block ends and runs of
// white space as one blank. Tags are read as HTML reads them (quoted
// attribute values may hold ">"), and nothing is ever loaded: an image or any
// other resource is markup like the rest. Qt Core only, so that the models
// below the interface and the headless tools take the same text.

#include <QString>
#include <QStringView>

namespace pn {

QString htmlToPlainText(QStringView html);

// The same on one line: line breaks become blanks (a title, a list row).
QString htmlToPlainLine(QStringView html);

}  // namespace pn
