#include "PultaroApp/regional/profiles/KVProfilev2.h"

namespace {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

KVProfilev2::KVProfilev2(const QString& name) : name_(trimBlanks(name)) { addEmptySubProfile(); }

KVProfilev2::~KVProfilev2() = default;

KVSubProfilev2* KVProfilev2::addEmptySubProfile() {
    subProfiles_.push_back(std::make_unique<KVSubProfilev2>());
    return subProfiles_.back().get();
}

QString KVProfilev2::profileID() const { return QStringLiteral("x-kova-profile://") + name_; }

void KVProfilev2::setName(const QString& name) {
    if (name_ == name && name_.isNull() == name.isNull()) return;
    name_ = name;
    emit nameChanged();
}

KVSubProfilev2* KVProfilev2::subProfile() const {
    for (const auto& sub : subProfiles_) {
        if (sub->selectionCriteria() == kDefaultCriterion) return sub.get();
    }
    return subProfiles_.empty() ? nullptr : subProfiles_.front().get();
}

KVSubProfilev2* KVSystemProfilev2::subProfileForContext(const KVProfileContext& context) const {
    for (const auto& sub : subProfiles()) {
        if (contextIsMatchedByCriteria(context, sub->selectionCriteria())) return sub.get();
    }
    return subProfile();
}
