#pragma once
// Translation of a built interface: every visible text of a widget tree
// (window and dock titles, labels, buttons, line edits and their
// placeholders, group boxes, tabs, table headers, combo box items, menus and
// actions, tool tips) is looked up in the strings table named after the
// interface and replaced when the table has a translation.
//
// Nothing is translated when the table is missing or lies in the English
// localisation (the interfaces are written in English), nor for the
// interface "NetworkProfiles", which stays as built. Buttons that show only
// an icon keep their text. A "%" in a text is looked up as "%%" and comes
// back single.

#include <QObject>
#include <QObjectList>
#include <QString>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn {

// Answers true when the tree was translated (its table exists and is not English).
bool localizeInterface(const QObjectList& topLevelObjects, const QString& interfaceName,
                       const StringsTables& tables = StringsTables::shared());
bool localizeInterface(QObject* root, const QString& interfaceName,
                       const StringsTables& tables = StringsTables::shared());

// How many interfaces have been translated in this process.
int localizedInterfaceCount();

}  // namespace pn
