#pragma once
// Whether a downloaded update file holds what its category promises: a
// bounded XML document in which the category's XPath finds a node. A file
// that does not parse is refused: there is no lenient second reading.

#include <QByteArray>
#include <QString>

namespace pn::news {

inline constexpr qint64 kMaxUpdateFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxUpdateDepth = 64;

// Empty when the bytes pass; else what is wrong, for the log and the user.
QString updateContentProblem(const QByteArray& bytes, const char* xpath);
QString updateFileProblem(const QString& path, const char* xpath);

}  // namespace pn::news
