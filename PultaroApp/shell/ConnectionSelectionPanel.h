#pragma once
// The modal panel in which the user picks the connection profile a service
// connects with (a double-click picks at once). Where no one can answer
// (Qt's offscreen platform) it counts as cancelled.

#include <QString>
#include <QStringList>
#include <optional>

std::optional<QString> runConnectionSelectionPanel(const QString& title, const QStringList& profiles);
