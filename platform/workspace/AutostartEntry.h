#pragma once
// The autostart desktop entry of one login item: reading the program and the
// start-hidden mark out of a .desktop file, and writing a new one. Files in
// the autostart folder come from any application, so reading is bounded and
// forgiving.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

struct AutostartEntry {
    QString program;           // the Exec line's program, as written there
    bool startHidden = false;  // our own key; the standard "Hidden" means "deleted"
};

inline constexpr qsizetype kMaximumAutostartFileSize = 64 * 1024;

// Nothing for an entry that is not an application, has no program, or is
// marked deleted ("Hidden=true").
std::optional<AutostartEntry> parseAutostartEntry(const QByteArray& content);

// `icon` names an icon of the theme; empty: none.
QByteArray autostartEntryText(const QString& name, const QString& program, bool startHidden, const QString& icon = {});

// The first argument of an Exec value (after string unescaping) and the
// quoting that writes one, following the desktop entry rules: double quotes,
// a backslash before '"', '`', '$' and '\', and "%%" for '%'.
QString firstExecArgument(const QString& exec);
QString quotedExecArgument(const QString& argument);

}  // namespace platform
