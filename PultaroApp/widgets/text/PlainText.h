#pragma once
// The application's one way to show text in Qt's rich-text sinks. A QLabel
// and a message box read their text as rich text when it looks like HTML, and
// rich text loads <img src=...> from the local file system: a modem's model
// string, a network or profile name could stall or kill the application. Every
// label and message box is made here, plain; a label that is rich on purpose
// says so with setTextFormat(Qt::RichText) and escapes what it did not write.
// Tooltips go through pn::plainHtml. tools/layercheck keeps other ways out.

#include <QMessageBox>
#include <QString>

#include "PultaroApp/foundation/strings/PlainHtml.h"

class QLabel;
class QWidget;

namespace pn {

// A label that shows its text as written.
QLabel* plainLabel(const QString& text = {}, QWidget* parent = nullptr);
QLabel* plainLabel(QWidget* parent);

// A message box (no buttons yet) whose text and informative text show as
// written; the title is the window's. The caller owns it (or its parent). The
// informative text is given here only: the box's later setInformativeText()
// would not be plain for a box made without one.
QMessageBox* plainMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                             const QString& informative, QWidget* parent);

}  // namespace pn
