#pragma once
// When the running program was built: the configure time of its build tree
// (SOURCE_DATE_EPOCH when set, for reproducible builds).

#include <QDateTime>

namespace pn::news {

QDateTime programBuildDate();

}  // namespace pn::news
